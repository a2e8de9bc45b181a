#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace stage {

/// How much a line matters. Trace lines are the game's running commentary; warnings say that a call
/// was refused or something degraded (no sound device, a bad argument); errors say that content
/// could not be loaded or used (a missing file, a bad row, a missing frame). A desktop window shows
/// only warnings and errors on the terminal and keeps the whole trace in its log file.
enum class LogLevel { Trace, Warning, Error };

/// Writes one debug line: printf-style, the text exactly as formatted, a newline added when missing.
/// Goes to stderr (the system log on phones) unless below `Log::terminalLevel`, to the file opened
/// with `Log::openFile` or `openKeptFile`, and to the test sink when one is set. Prefer the `std::string` overload for text built elsewhere: a '%' in it
/// would otherwise be read as a conversion.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void log(const std::string& line);
/// The same at the warning level: an engine call refused its arguments, or a facility is missing.
void logWarning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const std::string& line);
/// The same at the error level: content that cannot be loaded or used, named with its file.
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logError(const std::string& line);

/// Where the debug lines go. Process-wide state; not thread-safe (everything runs on the main thread).
class Log {
  public:
    using Sink = std::function<void(std::string_view line)>;

    /// Also writes every following line to `path` (truncated first), with no limit on its size.
    /// False, with a line on stderr, when the file cannot be opened. A second call closes the
    /// previous file.
    static bool openFile(const std::string& path);
    /// Opens the log file of a run that keeps its previous one: an existing `path` is first renamed
    /// to `previousPath` (replacing it). Once `maxBytes` have been written the file gets one last
    /// line saying it stopped, and nothing more. False, with a line on stderr, when it cannot open.
    static bool openKeptFile(const std::string& path, const std::string& previousPath, std::size_t maxBytes);
    /// Stops writing to the log file.
    static void closeFile();
    /// Whether a line could not be written to the log file opened last (a full disk): the file was then
    /// closed, with one line on stderr.
    static bool fileFailed();
    /// The log file being written ("" when none).
    static const std::string& filePath();
    /// Lines below `level` no longer reach stderr (the file and the sink still get every line).
    /// Trace, the default, prints everything.
    static void setTerminalLevel(LogLevel level);
    static LogLevel terminalLevel();
    /// Sends every line (without its newline) to `sink` instead of stderr; the log file still gets
    /// it. An empty function restores stderr. Tests use this (see `LogCapture`) to assert exact texts.
    static void setSink(Sink sink);
    /// The sink currently set (empty when lines go to stderr).
    static const Sink& sink();
    /// Writes one finished line (a trailing newline is dropped and added back by the outputs).
    static void write(std::string_view line, LogLevel level = LogLevel::Trace);
};

} // namespace stage
