#include "stage/util/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#if defined(__ANDROID__)
#include <SDL.h>
#endif

namespace stage {

namespace {

struct LogState {
    std::FILE* file = nullptr;
    Log::Sink sink;
};

// Never destroyed: objects torn down at exit (the stored settings flushing, the mixer closing)
// may still log.
LogState& state() {
    static LogState* s = new LogState;
    return *s;
}

} // namespace

bool Log::openFile(const std::string& path) {
    closeFile();
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "log: cannot open \"%s\" for writing\n", path.c_str());
        return false;
    }
    state().file = f;
    return true;
}

void Log::closeFile() {
    if (state().file) {
        std::fclose(state().file);
        state().file = nullptr;
    }
}

void Log::setSink(Sink sink) {
    state().sink = std::move(sink);
}

const Log::Sink& Log::sink() {
    return state().sink;
}

void Log::write(std::string_view line) {
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    LogState& s = state();
    if (s.sink) {
        s.sink(line);
    } else {
#if defined(__ANDROID__)
        SDL_Log("%.*s", static_cast<int>(line.size()), line.data());
#else
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
#endif
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        // A crash right after a line must not lose it.
        std::fflush(s.file);
    }
}

void log(const std::string& line) {
    Log::write(line);
}

void log(const char* fmt, ...) {
    char small[512];
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        Log::write(fmt);
        return;
    }
    if (static_cast<size_t>(n) < sizeof small) {
        va_end(again);
        Log::write(std::string_view(small, static_cast<size_t>(n)));
        return;
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, again);
    va_end(again);
    Log::write(std::string_view(big.data(), static_cast<size_t>(n)));
}

} // namespace stage
