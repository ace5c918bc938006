/*
 * Turns script text into a list of ScriptCommand and words the errors for bad input; it runs none
 * of the commands. LoadScript reads the file and hands its text to ParseScript, which cuts
 * comments, splits each line with SplitWords and checks the arguments of its verb.
 * CheckScriptBounds works on the finished list, using the line number and raw text that
 * ParseScript stored in each command. Excerpt makes script text and paths printable for the
 * messages.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace app {

namespace {

// Negative numbers pass, since coordinates and offsets may need them; `wait` adds its own sign
// check. Empty text fails inside from_chars.
bool ToDouble(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

bool ToInt64(const std::string& s, std::int64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// A value that does not fit an int, such as 2147483648 where int has 32 bits, fails instead of
// wrapping.
bool ToInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// Quotes group characters and are dropped from the word: `a"b c"d` becomes `ab cd`. When `quoted`
// is given, it gets one flag for each word, true if any part of that word was quoted. An unclosed
// quote runs to the end of the line.
std::vector<std::string> SplitWords(const std::string& line, std::vector<bool>* quoted) {
    std::vector<std::string> words;
    std::string cur;
    bool inQuote = false, have = false, wasQuoted = false;
    for (char ch : line) {
        if (ch == '"') {
            inQuote = !inQuote;
            // Marks a word as begun even with no characters in it, so `""` yields an empty word.
            have = true;
            wasQuoted = true;
        } else if (!inQuote && (ch == ' ' || ch == '\t' || ch == '\r')) {
            // Runs of blanks add no empty words. '\r' counts as a blank, so lines ending in CRLF
            // leave nothing on their last word.
            if (have) {
                words.push_back(cur);
                if (quoted) quoted->push_back(wasQuoted);
            }
            cur.clear();
            have = wasQuoted = false;
        } else {
            cur += ch;
            have = true;
        }
    }
    if (have) {
        words.push_back(cur);
        if (quoted) quoted->push_back(wasQuoted);
    }
    return words;
}

// Appends to `out` without clearing it and stops at the first bad line, so after a failure `out`
// still holds the commands of the lines before it.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // A '#' outside quotes starts a comment.
        std::string line;
        bool inQuote = false;
        for (char ch : raw) {
            if (ch == '"') inQuote = !inQuote;
            if (ch == '#' && !inQuote) break;
            // The quote characters are kept here because SplitWords needs them to group words and
            // set its flags.
            line += ch;
        }
        std::vector<bool> quoted;
        const std::vector<std::string> w = SplitWords(line, &quoted);
        // Blank and comment-only lines make no command but have been counted, so reported numbers
        // match the file.
        if (w.empty()) continue;
        auto fail = [&](const std::string& msg) {
            error = "line " + std::to_string(lineNo) + ": " + msg + " in '" + Excerpt(raw) + "'";
            return false;
        };
        ScriptCommand c;
        c.line = lineNo;
        c.text = raw;
        const std::string& verb = w[0];
        // Arguments without the verb, so w[n] is the last word. Each branch tests `n` before it
        // reads w[1] or beyond.
        const size_t n = w.size() - 1;
        if (verb == "wait") {
            c.kind = ScriptCommand::Kind::Wait;
            if (n != 1 || !ToDouble(w[1], c.seconds) || c.seconds < 0) return fail("wait needs seconds");
        } else if (verb == "frames") {
            c.kind = ScriptCommand::Kind::Frames;
            if (n != 1 || !ToInt64(w[1], c.frames) || c.frames < 0) return fail("frames needs a count");
        } else if (verb == "down" || verb == "move" || verb == "up") {
            c.kind = verb == "down"   ? ScriptCommand::Kind::Down
                     : verb == "move" ? ScriptCommand::Kind::Move
                                      : ScriptCommand::Kind::Up;
            double a = 0, b = 0;
            // The word count picks the form: `down 100 200` is a position, `move Boat` an object,
            // and `move Boat 5 -3` an object with the offset x 5, y -3. Two words that are not
            // both numbers are refused.
            if (n == 2 && ToDouble(w[1], a) && ToDouble(w[2], b)) {
                c.x = a;
                c.y = b;
            } else if (n == 1 || n == 3) {
                c.atObject = true;
                c.name = w[1];
                if (n == 3 && !(ToDouble(w[2], c.x) && ToDouble(w[3], c.y)))
                    return fail("offsets must be numbers");
            } else {
                return fail(verb + " needs X Y or NAME [DX DY]");
            }
        } else if (verb == "tap") {
            c.kind = ScriptCommand::Kind::Tap;
            if (n != 1) return fail("tap needs an object name");
            c.name = w[1];
        } else if (verb == "call") {
            c.kind = ScriptCommand::Kind::Call;
            if (n < 1 || n > 2 || w[1].find('.') == std::string::npos)
                return fail("call needs Type.Operation [INT]");
            c.name = w[1];
            if (n == 2) {
                int v = 0;
                if (!ToInt(w[2], v)) return fail("call's argument must be an integer");
                c.intArg = v;
            }
        } else if (verb == "key") {
            c.kind = ScriptCommand::Kind::Key;
            if (n != 1) return fail("key needs a key name");
            c.name = w[1];
        } else if (verb == "dump" || verb == "shot") {
            c.kind = verb == "dump" ? ScriptCommand::Kind::Dump : ScriptCommand::Kind::Shot;
            if (n != 1) return fail(std::string(verb) + " needs a file");
            c.name = w[1];
        } else if (verb == "expect") {
            c.kind = ScriptCommand::Kind::Expect;
            if (n != 3) return fail("expect needs PATH OP VALUE");
            c.name = w[1];
            c.op = w[2];
            if (c.op != "==" && c.op != "!=" && c.op != "<" && c.op != "<=" && c.op != ">" && c.op != ">=")
                return fail("unknown operator '" + Excerpt(c.op) + "'");
            c.value = w[3];
            // The words have lost their quotes, so 5 and "5" look alike in `value`; this flag
            // keeps the difference. SplitWords adds a word and its flag together, so index 3 fits
            // both.
            c.valueQuoted = quoted[3];
        } else if (verb == "focus") {
            c.kind = ScriptCommand::Kind::Focus;
            if (n != 1 || (w[1] != "lost" && w[1] != "gained")) return fail("focus needs lost or gained");
            // True means focus came back, whereas for `background` true means the app went away.
            c.on = w[1] == "gained";
        } else if (verb == "background") {
            c.kind = ScriptCommand::Kind::Background;
            if (n != 1 || (w[1] != "enter" && w[1] != "leave"))
                return fail("background needs enter or leave");
            c.on = w[1] == "enter";
        } else {
            return fail("unknown command '" + Excerpt(verb) + "'");
        }
        out.push_back(std::move(c));
    }
    return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptCommand>& out, std::string& error) {
    // A folder opens as a stream on Linux and reads as nothing: it would run as an empty script.
    std::error_code ec;
    // With the error code passed in, a missing path gives false instead of throwing, and the
    // failed open below reports it.
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read script '" + Excerpt(path, 200) + "': it is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read script '" + Excerpt(path, 200) + "'";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        error = "cannot read script '" + Excerpt(path, 200) + "'";
        return false;
    }
    // An empty file gives empty text, which parses as a valid script with no commands.
    return ParseScript(ss.str(), out, error);
}

// Checks each command alone, not their sum, and returns an empty string when all fit. Frames are
// converted at 60 a second: with a bound of 10, `frames 600` passes and `frames 601` is reported.
std::string CheckScriptBounds(const std::vector<ScriptCommand>& script, double maxSeconds) {
    constexpr double kFramesPerSecond = 60.0;
    for (const ScriptCommand& c : script) {
        const bool tooLong = (c.kind == ScriptCommand::Kind::Wait && c.seconds > maxSeconds) ||
                             (c.kind == ScriptCommand::Kind::Frames &&
                              static_cast<double>(c.frames) > maxSeconds * kFramesPerSecond);
        if (tooLong) {
            char bound[32];
            std::snprintf(bound, sizeof bound, "%g", maxSeconds);
            return "line " + std::to_string(c.line) + ": '" + Excerpt(c.text) + "' runs past the bound of " +
                   bound + " s of game time (the setting script.maxSeconds)";
        }
    }
    return {};
}

// Bytes outside printable ASCII become \xNN, so a tab shows as \x09. The backslash is escaped too,
// as \x5c, so that script text cannot pass for an escape. `maxBytes` counts input bytes; the
// result can be about four times as long.
std::string Excerpt(std::string_view text, std::size_t maxBytes) {
    std::string out;
    const std::string_view shown = text.substr(0, maxBytes);
    out.reserve(shown.size() + 3);
    for (const char ch : shown) {
        // Where char is signed, a byte such as 0xe9 would be negative and print as ffffffe9
        // without this cast.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            out += ch;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        }
    }
    if (text.size() > maxBytes) out += "...";
    return out;
}

}  // namespace app
