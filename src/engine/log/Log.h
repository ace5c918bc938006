#pragma once
// The engine's log: info, warning and error lines, kept in memory so tests and the state dump can
// read them back, echoed to standard error and, when a file is attached, appended to it.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    const std::vector<LogLine>& Lines() const { return lines_; }
    /// True when some line of the given level contains `needle`.
    bool Contains(std::string_view needle, LogLevel level) const;
    bool Contains(std::string_view needle) const;
    void Clear() { lines_.clear(); }

    /// Appends every later line to this file (the device's log in the data folder). Empty path closes it.
    void AttachFile(const std::string& path);
    /// Lines at or above this level are echoed to standard error (default: warnings and errors).
    void SetEchoLevel(LogLevel level) { echoLevel_ = level; }
    void SetEcho(bool on) { echo_ = on; }

    static const char* LevelName(LogLevel level);

    ~Log();

private:
    std::vector<LogLine> lines_;
    std::FILE* file_ = nullptr;
    LogLevel echoLevel_ = LogLevel::Warning;
    bool echo_ = true;
};

}  // namespace engine
