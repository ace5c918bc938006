#pragma once
// Scenario scripts: one command a line, '#' starts a comment. Parsed whole before the run starts,
// so a malformed line fails at once with its line number.
//
//   wait S | frames N | down X Y | move X Y | up X Y | down NAME [DX DY] | move NAME [DX DY] |
//   up NAME [DX DY] | tap NAME | call Type.Operation [INT] | key K | dump FILE | shot FILE |
//   expect PATH OP VALUE        (OP: == != < <= > >=) | focus lost | focus gained |
//   background enter | background leave

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct ScriptCommand {
    enum class Kind { Wait, Frames, Down, Move, Up, Tap, Call, Key, Dump, Shot, Expect, Focus, Background };
    Kind kind;
    int line = 0;        ///< 1-based line in the file
    double seconds = 0;  ///< wait
    std::int64_t frames = 0;
    bool atObject = false;  ///< pointer at the centre of a UI object plus (x, y) as offset
    std::string name;       ///< object name, operation, file, key or expect path
    double x = 0, y = 0;
    std::optional<int> intArg;
    std::string op;     ///< expect operator
    std::string value;  ///< expect value as written (quotes removed)
    bool valueQuoted = false;
    bool on = false;   ///< focus: gained; background: enter
    std::string text;  ///< the line as written, for messages
};

/// Parses script text. On an error returns false with "LINE: message" in `error`.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);
/// Reads and parses the script file at `path`; a folder or an unreadable file is an error.
bool LoadScript(const std::string& path, std::vector<ScriptCommand>& out, std::string& error);

/// Longest `wait` or `frames` a script may ask for, in seconds of game time; `frames` counts at the
/// headless 60 frames a second. A command past it could never finish, so the whole script is refused.
inline constexpr double kDefaultMaxScriptSeconds = 86400.0;  ///< a day of game time
/// Empty when every wait and frames command of `script` is within `maxSeconds`; otherwise the first
/// one past it, as "line N: ...".
std::string CheckScriptBounds(const std::vector<ScriptCommand>& script, double maxSeconds);

/// `text` ready to quote in a one-line message: at most `maxBytes` of it, with every byte that is not
/// printable ASCII (and the backslash) written as \xNN, and "..." when it was cut.
std::string Excerpt(std::string_view text, std::size_t maxBytes = 60);

/// Splits a line into words; double quotes group words and are removed ("a b" -> a b).
std::vector<std::string> SplitWords(const std::string& line, std::vector<bool>* quoted = nullptr);

}  // namespace app
