/*
 * Converts between UTF-8 bytes and code points, keeping no state. Decoding steps through the text
 * by the byte size that the single-character decoder reports, and bytes that form no valid
 * character come out as U+FFFD. Encoding picks one to four bytes by the range of the value and
 * puts the same U+FFFD in place of values outside Unicode.
 */
#include "stage/text/Utf8.h"

namespace stage {

std::size_t utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at `i`; returns its byte size (at least 1).
std::size_t decodeOne(std::string_view text, std::size_t i, char32_t& out) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    std::size_t size = 0;
    char32_t cp = 0;
    // The smallest value that needs this many bytes. C0 80 would decode to 0, below 0x80, so the
    // range check after the loop rejects it as overlong.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        size = 2;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        size = 3;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        size = 4;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        out = kReplacement;
        return 1;
    }
    // Tested before any continuation byte is read, so a sequence cut off by the end of the text
    // stays in bounds.
    if (i + size > text.size()) {
        out = kReplacement;
        return 1;
    }
    for (std::size_t k = 1; k < size; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) {
            out = kReplacement;
            return 1;
        }
        // Each continuation byte adds six low bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29
        // = 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out = kReplacement;
        return 1;
    }
    out = cp;
    return size;
}

} // namespace

std::vector<Utf8Char> utf8Decode(std::string_view text) {
    std::vector<Utf8Char> chars;
    // A byte yields at most one character, so the vector never has to grow.
    chars.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        Utf8Char ch;
        ch.offset = i;
        ch.size = decodeOne(text, i, ch.codePoint);
        chars.push_back(ch);
        i += ch.size;
    }
    return chars;
}

void utf8Append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = kReplacement;
    }
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC becomes E2 82 AC: the top four bits, then two groups of six.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace stage
