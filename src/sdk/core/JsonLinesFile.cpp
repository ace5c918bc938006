#include "sdk/core/JsonLinesFile.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/log/Log.h"

namespace sdk {

// The library's serializer, the one dump() uses, over the line being built; made once with the file
// (its output adapter is a shared_ptr, so making one per value would allocate).
struct JsonLinesFile::Serializer {
    explicit Serializer(std::string& line)
        : out(std::make_shared<nlohmann::detail::output_string_adapter<char, std::string>>(line)),
          serializer(out, ' ', nlohmann::json::error_handler_t::replace) {}
    nlohmann::detail::output_adapter_t<char> out;
    nlohmann::detail::serializer<nlohmann::json> serializer;
};

JsonLinesFile::JsonLinesFile(std::string path, engine::Log& log, std::string owner)
    : path_(std::move(path)),
      log_(log),
      owner_(std::move(owner)),
      text_(std::string()),
      integer_(std::int64_t{0}),
      number_(0.0),
      serializer_(std::make_unique<Serializer>(line_)) {
    line_.reserve(kLineRoom);
    text_.get_ref<std::string&>().reserve(kTextRoom);
}

JsonLinesFile::~JsonLinesFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool JsonLinesFile::Append(const nlohmann::ordered_json& line) {
    if (!writing()) return false;
    // Text from outside (a network name) may be bad UTF-8; replaced, never thrown.
    return Write(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void JsonLinesFile::Text(std::string_view text) {
    text_.get_ref<std::string&>().assign(text);
    serializer_->serializer.dump(text_, false, false, 0);
}

void JsonLinesFile::Integer(std::int64_t value) {
    integer_.get_ref<std::int64_t&>() = value;
    serializer_->serializer.dump(integer_, false, false, 0);
}

void JsonLinesFile::Number(double value) {
    if (!std::isfinite(value)) return Raw("null");
    number_.get_ref<double&>() = value;
    serializer_->serializer.dump(number_, false, false, 0);
}

bool JsonLinesFile::FinishLine() {
    if (!writing()) return false;
    return Write(line_);
}

bool JsonLinesFile::Write(std::string_view line) {
    // Opened on the first record, not at start: a run that reports nothing leaves no empty file.
    errno = 0;  // so the warning names this failure's cause, not an older one
    if (fd_ < 0) fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
        // The line and its end go in one call, as the stream's flush wrote them.
        char end = '\n';
        iovec parts[2] = {{const_cast<char*>(line.data()), line.size()}, {&end, 1}};
        iovec* next = parts;
        int left = 2;
        for (;;) {
            const ssize_t n = ::writev(fd_, next, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            // A short write (a full disk's last bytes, a signal): on with the rest.
            auto done = static_cast<std::size_t>(n);
            while (left > 0 && done >= next->iov_len) {
                done -= next->iov_len;
                ++next;
                --left;
            }
            if (left == 0) return true;
            next->iov_base = static_cast<char*>(next->iov_base) + done;
            next->iov_len -= done;
        }
    }
    failed_ = true;
    const int error = errno;
    log_.Warning(owner_ + ": cannot write " + path_ +
                 (error ? std::string(" (") + std::strerror(error) + ")" : "") +
                 "; records are kept in memory only for this run");
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    return false;
}

}  // namespace sdk
