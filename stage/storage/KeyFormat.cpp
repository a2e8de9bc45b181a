/*
 * Writes printf-style text into a 256-byte stack buffer first, and formats again into a heap
 * buffer of the right size when the text is longer.
 */
#include "stage/storage/KeyFormat.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace stage {

std::string formatPrintf(const char* fmt, ...) {
    char small[256];
    va_list args;
    va_start(args, fmt);
    va_list again;
    // The first vsnprintf uses up args, so the second pass needs its own copy.
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return {};
    }
    if (static_cast<size_t>(n) < sizeof small) {
        va_end(again);
        return std::string(small, static_cast<size_t>(n));
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, again);
    va_end(again);
    return std::string(big.data(), static_cast<size_t>(n));
}

} // namespace stage
