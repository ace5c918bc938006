#pragma once
// An append-only JSON Lines file: one compact object a line, flushed after each, so a crash loses at
// most the line being written. A write that fails gets one warning in the log and the file is given
// up for the run (the records stay in memory); the game goes on either way.

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Log;
}

namespace sdk {

class JsonLinesFile {
public:
    /// `path` empty: nothing is written (and nothing is reported).
    JsonLinesFile(std::string path, engine::Log& log, std::string owner);
    /// Appends `line`; false when it was not written.
    bool Append(const nlohmann::ordered_json& line);
    const std::string& path() const { return path_; }
    bool failed() const { return failed_; }

private:
    std::string path_;
    engine::Log& log_;
    std::string owner_;  ///< the log line's prefix ("analytics")
    std::ofstream out_;
    bool failed_ = false;
};

}  // namespace sdk
