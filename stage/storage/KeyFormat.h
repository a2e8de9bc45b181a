#pragma once

#include <string>
#include <type_traits>

namespace stage {

/// printf with one format and a few numbers, into a string: how the stored-settings keys and the
/// content file names are built from the game's numbers. The text is exactly what printf writes,
/// a negative field included: formatKey("lv%02dCh%02dCo%02d", 2, -15, 0) is "lv02Ch-15Co00".
/// Arguments are numbers, C strings or std::string (passed as its text); the format must match them
/// as for printf.
std::string formatPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

namespace detail {
template <typename T> auto formatArg(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return value.c_str();
    } else {
        static_assert(std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_enum_v<T>,
                      "formatKey takes numbers and strings");
        return value;
    }
}
} // namespace detail

template <typename... Args> std::string formatKey(const char* fmt, const Args&... args) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    return formatPrintf(fmt, detail::formatArg(args)...);
#pragma GCC diagnostic pop
}

} // namespace stage
