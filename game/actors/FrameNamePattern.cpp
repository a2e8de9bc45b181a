#include "game/actors/FrameNamePattern.h"

#include <cstdio>
#include <vector>

namespace {

// Reads one conversion starting after its '%'. Only "%d", "%i" and a zero-padded width of at most
// kMaxWidth ("%02d", "%03d") are taken: any other flag, a wider width or a precision
// lets content ask printf for gigabytes of padding per frame name.
bool integerConversion(std::string_view pattern, std::size_t& i) {
    if (i < pattern.size() && pattern[i] == '0') {
        ++i;
        if (i >= pattern.size() || pattern[i] < '1' || pattern[i] > '0' + FrameNamePattern::kMaxWidth)
            return false;
        ++i;
    }
    return i < pattern.size() && (pattern[i] == 'd' || pattern[i] == 'i');
}

} // namespace

bool FrameNamePattern::isValid(std::string_view pattern) {
    if (pattern.find('\0') != std::string_view::npos)
        return false;
    int conversions = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%')
            continue;
        ++i;
        if (i < pattern.size() && pattern[i] == '%')
            continue;
        if (!integerConversion(pattern, i))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

std::optional<std::string> FrameNamePattern::apply(std::string_view pattern, int number) {
    if (!isValid(pattern))
        return std::nullopt;
    const std::string format(pattern);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int length = std::snprintf(nullptr, 0, format.c_str(), number);
    if (length < 0)
        return std::nullopt;
    std::vector<char> out(static_cast<std::size_t>(length) + 1);
    std::snprintf(out.data(), out.size(), format.c_str(), number);
#pragma GCC diagnostic pop
    return std::string(out.data(), static_cast<std::size_t>(length));
}
