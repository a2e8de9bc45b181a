#include "game/actors/FrameNamePattern.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace {

// Skips one conversion starting after its '%': flags, width, precision, then the conversion
// letter. Returns the letter, or 0 when the conversion is not a plain integer one.
char integerConversion(std::string_view pattern, std::size_t& i) {
    auto digit = [&](std::size_t at) {
        return at < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[at]));
    };
    while (i < pattern.size() && std::string_view("-+ 0#").find(pattern[i]) != std::string_view::npos)
        ++i;
    while (digit(i))
        ++i;
    if (i < pattern.size() && pattern[i] == '.') {
        ++i;
        while (digit(i))
            ++i;
    }
    if (i >= pattern.size())
        return 0;
    char c = pattern[i];
    return std::string_view("di").find(c) != std::string_view::npos ? c : 0;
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
