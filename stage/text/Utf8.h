#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace stage {

/// Number of characters (UTF-8 code points) in `text`. Every byte that is not a continuation byte
/// starts a character, so malformed input still counts each stray byte once and never over-reads.
std::size_t utf8Length(std::string_view text);

/// One decoded character and the byte range it came from.
struct Utf8Char {
    char32_t codePoint = 0;
    std::size_t offset = 0; // first byte in the source text
    std::size_t size = 0;   // number of bytes
};

/// Decodes `text` into characters. Malformed sequences (bad lead byte, missing continuation, overlong
/// or surrogate forms) become U+FFFD covering one byte, so the decoder always moves forward.
std::vector<Utf8Char> utf8Decode(std::string_view text);

/// Appends the UTF-8 encoding of `codePoint` to `out` (U+FFFD for values outside Unicode).
void utf8Append(std::string& out, char32_t codePoint);

} // namespace stage
