#pragma once

#include "stage/render/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stage {

/// The picture a particle file may carry inside itself ("textureImageData"): base64 text of a
/// gzip'd PNG. Plain zlib streams and uncompressed PNGs are accepted too, as exporters differ.
class EmbeddedImage {
  public:
    /// Standard base64 (whitespace and line breaks skipped). Nothing on a character outside the
    /// alphabet or a truncated group.
    static std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

    /// Inflates gzip or zlib data; bytes that are neither come back unchanged. Nothing when a
    /// compressed stream is corrupt or would grow past `maxSize` bytes.
    static std::optional<std::vector<std::uint8_t>> inflate(const std::vector<std::uint8_t>& bytes,
                                                            std::size_t maxSize = 64u << 20);

    /// The decoded picture, or an empty image and one log line naming `name` when any step fails.
    static Image decode(std::string_view base64, const std::string& name);
};

} // namespace stage
