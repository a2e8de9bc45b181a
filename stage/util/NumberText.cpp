/*
 * Parses numbers strictly: a text counts only if the conversion succeeds and uses up every
 * character. Integers go through one template over std::from_chars; floating-point types use it
 * too where the library supports that, and otherwise go through strtod.
 */
#include "stage/util/NumberText.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace stage {

namespace {

template <class T> bool parseWith(std::string_view text, T& out) {
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // "12x" converts to 12 but stops at the x, so the result is false although `out` has been
    // written.
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

bool parseWholeNumber(std::string_view text, std::int32_t& out) {
    return parseWith(text, out);
}

bool parseWholeNumber(std::string_view text, std::int64_t& out) {
    return parseWith(text, out);
}

#if defined(__cpp_lib_to_chars)
bool parseWholeNumber(std::string_view text, float& out) {
    return parseWith(text, out);
}

bool parseWholeNumber(std::string_view text, double& out) {
    return parseWith(text, out);
}
#else
// Without floating-point from_chars: strtod on a copy, with the same whole-text rule.
bool parseWholeNumber(std::string_view text, double& out) {
    if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t')
        return false;
    // strtod needs a terminating null, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size();
}

bool parseWholeNumber(std::string_view text, float& out) {
    double d = 0;
    if (!parseWholeNumber(text, d))
        return false;
    out = static_cast<float>(d);
    return true;
}
#endif

} // namespace stage
