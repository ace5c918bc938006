/*
 * Keeps each line in memory first, then echoes it to standard error if the echo settings allow,
 * then appends it to any attached file whatever its level.
 */
#include "engine/log/Log.h"

namespace engine {

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

Log::Log() : lines_(kReservedLines), fileBuffer_(kFileBufferBytes) {
    for (LogLine& line : lines_) line.text.reserve(kReservedLineBytes);
}

void Log::Write(LogLevel level, std::string_view text) {
    // Clear resets only count_, so old slots are refilled first; with 512 slots, the 513th line
    // since a Clear adds one.
    if (count_ == lines_.size()) lines_.emplace_back();
    LogLine& line = lines_[count_++];
    line.level = level;
    line.text.assign(text);
    if (echo_ && level >= echoLevel_) {
        // The precision bounds the read, as a string_view need not end in a null.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (file_) {
        std::fprintf(file_, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
        std::fflush(file_);
    }
}

bool Log::Contains(std::string_view needle, LogLevel level) const {
    for (const auto& line : Lines())
        if (line.level == level && line.text.find(needle) != std::string::npos) return true;
    return false;
}

bool Log::Contains(std::string_view needle) const {
    for (const auto& line : Lines())
        if (line.text.find(needle) != std::string::npos) return true;
    return false;
}

void Log::AttachFile(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    // Must come before any write to the stream, which uses this buffer until closed.
    if (file_) std::setvbuf(file_, fileBuffer_.data(), _IOFBF, fileBuffer_.size());
}

Log::~Log() {
    // Runs before the members are destroyed, so fileBuffer_ still exists while the stream closes.
    if (file_) std::fclose(file_);
}

}  // namespace engine
