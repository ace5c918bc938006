#pragma once
// An append-only JSON Lines file: one compact object a line, flushed after each, so a crash loses at
// most the line being written. A write that fails gets one warning in the log and the file is given
// up for the run (the records stay in memory); the game goes on either way.
//
// A line can be handed over whole (Append) or built in place (StartLine, the pieces, FinishLine).
// Built in place it takes nothing from the heap once the line and text buffers are made (with the
// file object): strings and numbers go through the JSON library's own serializer, so the bytes are the
// ones Append's dump would write. A text longer than the room reserved grows the buffer; nothing is
// ever cut.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Log;
}

namespace sdk {

class JsonLinesFile {
public:
    static constexpr std::size_t kLineRoom = 2048;  ///< bytes of a line built in place, reserved
    static constexpr std::size_t kTextRoom = 512;   ///< bytes of one text in it, reserved

    /// `path` empty: nothing is written (and nothing is reported).
    JsonLinesFile(std::string path, engine::Log& log, std::string owner);
    ~JsonLinesFile();
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;

    /// Appends `line`; false when it was not written.
    bool Append(const nlohmann::ordered_json& line);
    const std::string& path() const { return path_; }
    bool failed() const { return failed_; }
    /// A line appended now would be written (a path, and no failed write yet).
    bool writing() const { return !path_.empty() && !failed_; }

    // ---- a line built in place ----
    /// Empties the line being built.
    void StartLine() { line_.clear(); }
    /// JSON text written as it stands: braces, brackets, commas and quoted member names.
    void Raw(std::string_view json) { line_.append(json); }
    /// A JSON string: quoted and escaped, bad UTF-8 replaced (as Append's dump does).
    void Text(std::string_view text);
    void Integer(std::int64_t value);
    /// A number; null when it is not finite (JSON has no NaN or infinity).
    void Number(double value);
    /// Appends the line built; false when it was not written.
    bool FinishLine();

private:
    bool Write(std::string_view line);

    std::string path_;
    engine::Log& log_;
    std::string owner_;  ///< the log line's prefix ("analytics")
    /// The file, opened for appending at the first line. A plain descriptor, not a stream: a C++
    /// stream opens through the C library's FILE, which takes a block of the heap in the middle of
    /// play, and each line is written whole with one call anyway.
    int fd_ = -1;
    bool failed_ = false;

    std::string line_;
    nlohmann::json text_;     ///< a string value reused for each text
    nlohmann::json integer_;  ///< an integer value reused
    nlohmann::json number_;   ///< a floating-point value reused
    struct Serializer;
    std::unique_ptr<Serializer> serializer_;  ///< writes into line_
};

}  // namespace sdk
