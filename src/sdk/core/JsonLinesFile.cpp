#include "sdk/core/JsonLinesFile.h"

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
      fileBuffer_(kFileBuffer),
      text_(std::string()),
      integer_(std::int64_t{0}),
      number_(0.0),
      serializer_(std::make_unique<Serializer>(line_)) {
    // Before the file opens, so the stream writes through this buffer instead of making its own.
    out_.rdbuf()->pubsetbuf(fileBuffer_.data(), static_cast<std::streamsize>(fileBuffer_.size()));
    line_.reserve(kLineRoom);
    text_.get_ref<std::string&>().reserve(kTextRoom);
}

JsonLinesFile::~JsonLinesFile() = default;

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
    if (!out_.is_open()) out_.open(path_, std::ios::binary | std::ios::app);
    if (out_.is_open()) {
        out_.write(line.data(), static_cast<std::streamsize>(line.size()));
        out_.put('\n');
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
