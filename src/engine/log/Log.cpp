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

void Log::Write(LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    if (echo_ && level >= echoLevel_) {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (file_) {
        std::fprintf(file_, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
        std::fflush(file_);
    }
}

bool Log::Contains(std::string_view needle, LogLevel level) const {
    for (const auto& line : lines_)
        if (line.level == level && line.text.find(needle) != std::string::npos) return true;
    return false;
}

bool Log::Contains(std::string_view needle) const {
    for (const auto& line : lines_)
        if (line.text.find(needle) != std::string::npos) return true;
    return false;
}

void Log::AttachFile(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

Log::~Log() {
    if (file_) std::fclose(file_);
}

}  // namespace engine
