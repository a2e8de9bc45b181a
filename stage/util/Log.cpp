/*
 * Passes each line, formatted or ready-made, through Log::write, which hands it to the sink if one
 * is set, else to the platform's terminal output when its level is high enough, and then to the
 * log file if one is open. The printf-style functions format first and join the same path. One
 * process-wide state holds the sink, the terminal level and the file. The file closes itself when
 * it reaches its size limit or a write fails, and lines then go on to the other outputs.
 */
#include "stage/util/Log.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <cstdio>
#include <vector>

#if defined(__ANDROID__)
#include <SDL.h>
#elif defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace stage {

namespace {

struct LogState {
    std::FILE* file = nullptr;
    std::string path;
    std::size_t maxBytes = 0; // 0: no limit
    std::size_t written = 0;
    // Outlives closeFile; only the next successful open resets it.
    bool failed = false; // a line could not be written to the file
    LogLevel terminal = LogLevel::Trace;
    Log::Sink sink;
};

// Never destroyed: objects torn down at exit (the stored settings flushing, the mixer closing)
// may still log.
LogState& state() {
    // Built at the first call, so code running before main can log too.
    static LogState* s = new LogState;
    return *s;
}

// Closes the current file first, so a failed open leaves no log file at all. Messages here go
// straight to stderr because the log itself has nowhere new to write.
bool open(const std::string& path, std::size_t maxBytes) {
    Log::closeFile();
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "log: cannot open \"%s\" for writing\n", path.c_str());
        return false;
    }
    LogState& s = state();
    s.file = f;
    s.path = path;
    s.maxBytes = maxBytes;
    s.written = 0;
    s.failed = false;
    return true;
}

// Needs an open file. It may close it and set s.file to null, which makes Log::write skip the file
// from then on.
void writeToFile(LogState& s, std::string_view line) {
    // The newline counts too: with a limit of 100 and 90 bytes written, a line of 9 characters
    // still fits and one of 10 does not. The line that does not fit is dropped, and the notice
    // goes in beyond the limit.
    if (s.maxBytes && s.written + line.size() + 1 > s.maxBytes) {
        std::fprintf(s.file, "log: the file reached %zu bytes; the rest of this run is not kept\n", s.written);
        std::fclose(s.file);
        s.file = nullptr;
        return;
    }
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fputc('\n', s.file);
    s.written += line.size() + 1;
    // A crash right after a line must not lose it.
    if (std::fflush(s.file) != 0 || std::ferror(s.file)) {
        // a full disk loses the log: say so once, where it can still be read
        std::fprintf(stderr, "log: cannot write \"%s\" (%s); the rest of this run is not kept\n", s.path.c_str(),
            std::strerror(errno));
        std::fclose(s.file);
        s.file = nullptr;
        s.failed = true;
    }
}

void writeFormatted(LogLevel level, const char* fmt, va_list args) {
    // a line nobody keeps is not formatted
    const LogState& s = state();
    // A sink or a file takes lines of every level, so only without both does the terminal level
    // decide.
    if (!s.sink && !s.file && level < s.terminal)
        return;
    char small[512];
    va_list again;
    // The first vsnprintf uses up args; a long line needs a second pass over the same arguments.
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    // The text could not be formatted; the raw format string is logged so the line is not lost.
    if (n < 0) {
        va_end(again);
        Log::write(fmt, level);
        return;
    }
    // n leaves out the terminating null: 511 characters fit in the buffer, 512 take the second
    // pass.
    if (static_cast<size_t>(n) < sizeof small) {
        va_end(again);
        Log::write(std::string_view(small, static_cast<size_t>(n)), level);
        return;
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, again);
    va_end(again);
    Log::write(std::string_view(big.data(), static_cast<size_t>(n)), level);
}

} // namespace

bool Log::openFile(const std::string& path) {
    return open(path, 0);
}

bool Log::openKeptFile(const std::string& path, const std::string& previousPath, std::size_t maxBytes) {
    // Closed before the rename, as some systems refuse to rename an open file.
    closeFile();
    // No previous run leaves nothing to keep; any other failure shows when the file is opened.
    std::rename(path.c_str(), previousPath.c_str());
    return open(path, maxBytes);
}

void Log::closeFile() {
    LogState& s = state();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    s.path.clear();
}

bool Log::fileFailed() {
    return state().failed;
}

const std::string& Log::filePath() {
    return state().path;
}

void Log::setTerminalLevel(LogLevel level) {
    state().terminal = level;
}

LogLevel Log::terminalLevel() {
    return state().terminal;
}

void Log::setSink(Sink sink) {
    state().sink = std::move(sink);
}

// Refers to the live sink, which setSink replaces; a caller that wants to restore it must copy it
// first, as LogCapture does.
const Log::Sink& Log::sink() {
    return state().sink;
}

void Log::write(std::string_view line, LogLevel level) {
    // Drops one newline only: "a\n\n" still carries one inside the line.
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    LogState& s = state();
    // A sink gets the line whatever its level. The view may point into writeFormatted's buffer, so
    // a sink that keeps the text must copy it.
    if (s.sink) {
        s.sink(line);
    } else if (level >= s.terminal) {
#if defined(__ANDROID__)
        // The explicit length is needed because a string_view need not end in a null.
        SDL_Log("%.*s", static_cast<int>(line.size()), line.data());
#elif defined(__EMSCRIPTEN__)
        // the browser's console, at the line's own level
        const int flags = EM_LOG_CONSOLE | (level >= LogLevel::Error     ? EM_LOG_ERROR
                                            : level >= LogLevel::Warning ? EM_LOG_WARN
                                                                         : 0);
        emscripten_log(flags, "%.*s", static_cast<int>(line.size()), line.data());
#else
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
#endif
    }
    if (s.file)
        writeToFile(s, line);
}

void log(const std::string& line) {
    Log::write(line);
}

void logWarning(const std::string& line) {
    Log::write(line, LogLevel::Warning);
}

void logError(const std::string& line) {
    Log::write(line, LogLevel::Error);
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    writeFormatted(LogLevel::Trace, fmt, args);
    va_end(args);
}

void logWarning(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    writeFormatted(LogLevel::Warning, fmt, args);
    va_end(args);
}

void logError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    writeFormatted(LogLevel::Error, fmt, args);
    va_end(args);
}

} // namespace stage
