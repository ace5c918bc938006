#include "sdk/core/JsonLinesFile.h"

#include <cerrno>
#include <cstring>

#include "engine/log/Log.h"

namespace sdk {

JsonLinesFile::JsonLinesFile(std::string path, engine::Log& log, std::string owner)
    : path_(std::move(path)), log_(log), owner_(std::move(owner)) {}

bool JsonLinesFile::Append(const nlohmann::ordered_json& line) {
    if (path_.empty() || failed_) return false;
    // Opened on the first record, not at start: a run that reports nothing leaves no empty file.
    errno = 0;  // so the warning names this failure's cause, not an older one
    if (!out_.is_open()) out_.open(path_, std::ios::binary | std::ios::app);
    if (out_.is_open()) {
        // Text from outside (a network name) may be bad UTF-8; replaced, never thrown.
        out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        out_.flush();
    }
    if (out_.is_open() && out_) return true;
    failed_ = true;
    const int error = errno;
    log_.Warning(owner_ + ": cannot write " + path_ +
                 (error ? std::string(" (") + std::strerror(error) + ")" : "") +
                 "; records are kept in memory only for this run");
    out_.close();
    return false;
}

}  // namespace sdk
