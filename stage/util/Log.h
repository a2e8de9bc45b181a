#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace stage {

/// Writes one debug line: printf-style, the text exactly as formatted, a newline added when missing.
/// Goes to stderr (the system log on phones), to the file opened with `Log::openFile`, and to the
/// test sink when one is set. Prefer the `std::string` overload for text built elsewhere: a '%' in it
/// would otherwise be read as a conversion.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void log(const std::string& line);

/// Where the debug lines go. Process-wide state; not thread-safe (everything runs on the main thread).
class Log {
  public:
    using Sink = std::function<void(std::string_view line)>;

    /// Also writes every following line to `path` (truncated first). False, with a line on stderr,
    /// when the file cannot be opened. A second call closes the previous file.
    static bool openFile(const std::string& path);
    /// Stops writing to the log file.
    static void closeFile();
    /// Sends every line (without its newline) to `sink` instead of stderr; the log file still gets
    /// it. An empty function restores stderr. Tests use this (see `LogCapture`) to assert exact texts.
    static void setSink(Sink sink);
    /// The sink currently set (empty when lines go to stderr).
    static const Sink& sink();
    /// Writes one finished line (a trailing newline is dropped and added back by the outputs).
    static void write(std::string_view line);
};

} // namespace stage
