#pragma once
// The engine's log: info, warning and error lines, kept in memory so tests and the state dump can
// read them back, echoed to standard error and, when a file is attached, appended to it.
//
// Lines are written into slots made with the log (kReservedLines of them, each with room for
// kReservedLineBytes), so that a line logged during play takes nothing from the heap; a longer
// line grows its slot, and lines past the reserved ones get new slots, so nothing is ever cut.

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

class Log {
public:
    static constexpr std::size_t kReservedLines = 512;
    static constexpr std::size_t kReservedLineBytes = 256;
    /// Size of the attached file's write buffer (the log's own, not one the C library allocates).
    static constexpr std::size_t kFileBufferBytes = 4096;

    Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    /// Every line so far (since the last Clear), oldest first.
    std::span<const LogLine> Lines() const { return {lines_.data(), count_}; }
    /// True when some line of the given level contains `needle`.
    bool Contains(std::string_view needle, LogLevel level) const;
    bool Contains(std::string_view needle) const;
    /// Forgets the lines; their slots are kept for the next ones.
    void Clear() { count_ = 0; }

    /// Appends every later line to this file (the device's log in the data folder). Empty path closes it.
    void AttachFile(const std::string& path);
    /// Lines at or above this level are echoed to standard error (default: warnings and errors).
    void SetEchoLevel(LogLevel level) { echoLevel_ = level; }
    void SetEcho(bool on) { echo_ = on; }

    static const char* LevelName(LogLevel level);

    ~Log();

private:
    std::vector<LogLine> lines_;  ///< the slots; the first count_ hold lines
    std::size_t count_ = 0;
    std::FILE* file_ = nullptr;
    std::vector<char> fileBuffer_;  ///< given to the attached file, so its first write allocates nothing
    LogLevel echoLevel_ = LogLevel::Warning;
    bool echo_ = true;
};

}  // namespace engine
