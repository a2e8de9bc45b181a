#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stage {

/// Decoded RGBA8 pixels, top row first, four bytes per pixel, rows packed (no padding).
/// Whether the colour channels are premultiplied by alpha is recorded in `premultiplied`.
/// An Image owns its bytes; it has nothing to do with GL and works headless.
struct Image {
    int width = 0;
    int height = 0;
    bool premultiplied = false;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0 || rgba.empty(); }

    /// Reads only the pixel size from a PNG or JPEG header, without decoding. False when the bytes
    /// are neither (the caller may fall back to `decode`).
    static bool readSize(const std::vector<std::uint8_t>& bytes, int& width, int& height);

    /// Decodes PNG or JPEG bytes (anything SDL2_image reads) into straight RGBA. Returns an empty
    /// image and logs one line naming `name` when the bytes cannot be decoded.
    static Image decode(const std::vector<std::uint8_t>& bytes, const std::string& name);

    /// Multiplies colour by alpha in place (does nothing when already premultiplied).
    void premultiply();

    /// Turns premultiplied pixels back into straight alpha (for writing files).
    void unpremultiply();

    /// Writes the pixels as a PNG file. False (and one log line naming the path) on failure.
    bool savePng(const std::string& path) const;
};

} // namespace stage
