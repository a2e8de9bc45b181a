#pragma once

#include "stage/render/Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stage {

/// An image the renderer can draw, shared by the sprites, frames, labels and particles that use it
/// (hold it in a `std::shared_ptr`).
///
/// Premultiplied alpha, everywhere: a texture's pixels reach the GPU with colour multiplied by
/// alpha, whatever the caller hands in (`Image::premultiplied` says which it is), and every draw
/// blends ONE / ONE_MINUS_SRC_ALPHA unless it asks otherwise. See Renderer.h.
///
/// A texture knows its true pixel size from the moment it exists, with or without a GL context:
/// from a file, only the PNG/JPEG header is read; the pixels are decoded and uploaded when a GL
/// renderer first draws with it. So layouts computed from sizes are the same headless and on
/// screen. Generated textures (labels, the gallery) keep their pixels so they survive a lost
/// GL context.
class Texture {
  public:
    /// A texture over the image file at an asset path. Null (and one log line naming the path) when
    /// the file is missing or not a readable image.
    static std::shared_ptr<Texture> createFromFile(const std::string& assetPath);
    /// A texture over pixels made in code. `name` is for log lines and the cache key.
    /// Null (and a log line) for an empty image.
    static std::shared_ptr<Texture> createFromImage(Image image, const std::string& name = "<generated>");

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    /// The asset path or the generated name.
    const std::string& name() const { return name_; }

    /// Replaces the pixels (a label re-rendering its text); the size follows the image. The next
    /// draw uploads them again.
    void setImage(Image image);

    /// True when every pixel is known to be fully opaque (false until the pixels are known).
    bool isOpaque() const { return opaque_; }

    /// A part of the picture that holds pixels, in pixels (origin top-left). `opaque`: every texel
    /// filtering may read for it is opaque.
    struct Strip {
        int x = 0, y = 0, w = 0, h = 0;
        bool opaque = false;
    };
    /// The parts of a file picture that hold pixels, read from "<asset path>.strips" beside it (the
    /// asset build writes one for large, mostly transparent pictures). A sprite showing the whole
    /// picture draws these instead of one quad: nothing of the transparent rest, and the opaque
    /// parts without blending. Meaningful only when `hasStrips`; none there means nothing to draw.
    bool hasStrips() const { return hasStrips_; }
    const std::vector<Strip>& strips() const { return strips_; }
    /// Reads a strips file's text for this texture; false (logged, naming `source`) when it does not
    /// describe this picture, and the texture is then drawn whole.
    bool setStripsFromText(const std::string& text, const std::string& source);

    /// Linear filtering (the default) or nearest (pixel art, digit maps).
    void setAntiAlias(bool on);
    bool isAntiAlias() const { return antiAlias_; }

    // ---- for renderer backends only ----

    /// The premultiplied pixels to upload, decoding the file on first call. Null when they cannot be
    /// had (logged once). Backends call `pixelsUploaded()` after uploading.
    const Image* pixelsForUpload();
    /// Tells the texture its pixels are on the GPU; a file texture frees its decoded copy.
    void pixelsUploaded();
    /// Bumped whenever the pixels or the filtering change: a backend re-uploads on mismatch.
    std::uint64_t version() const { return version_; }

    /// Backend-owned handle (a GL texture name), the backend that made it and the version uploaded.
    struct Handle {
        unsigned name = 0;
        unsigned owner = 0;
        std::uint64_t version = 0;
        std::uint64_t failedVersion = 0; // the version that could not be uploaded (logged once)
        int filter = 0;                  // the GL filter set on it now
    };
    Handle& handle() const { return handle_; }

    /// Called from the destructor of a texture with a live handle so the backend can free it.
    /// Backends install it while they live and clear it when they go.
    using HandleReleaser = std::function<void(const Handle&)>;
    static void setHandleReleaser(HandleReleaser releaser);

  private:
    Texture() = default;

    std::string name_;
    bool fromFile_ = false;
    int width_ = 0;
    int height_ = 0;
    bool antiAlias_ = true;
    bool decodeFailed_ = false;
    bool opaque_ = false;
    bool hasStrips_ = false;
    std::vector<Strip> strips_;
    std::uint64_t version_ = 1;
    std::optional<Image> pixels_;
    mutable Handle handle_;
};

} // namespace stage
