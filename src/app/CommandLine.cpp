/*
 * Turns the words of argv into an Options value in one pass from left to right. ParseCommandLine
 * matches each word against the known options, takes a value from the following word where one is
 * needed, and has the helpers above it check numbers and KEY=VALUE pairs. It stops at the first
 * bad word with a message in `error`; options read before that point stay in `out`, so `out` is
 * complete only when the result is true.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/platform/EventPump.h"

namespace app {

namespace {

// The number must fill the whole text: "12x" stops short of `end` and fails, and a value beyond 64
// bits comes back as an error code. `out` may already hold 12 after the first case, so use it only
// on success.
bool ParseInt64(const std::string& text, std::int64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// from_chars also accepts "inf" and "nan", which is why the finite check is needed besides the
// sign check.
bool ParseSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(out) && out >= 0.0;
}

// Splits at the first '=', so "a=b=c" gives "a" and "b=c". "a=" is accepted with an empty value,
// while "=b" has no key and is refused.
bool SplitKeyValue(const std::string& text, std::pair<std::string, std::string>& out) {
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    out = {text.substr(0, eq), text.substr(eq + 1)};
    return true;
}

}  // namespace

const char* UsageText() {
    return "usage: saltline [--headless] [--seed N] [--data-dir DIR] [--script FILE] [--frames N | --seconds "
           "S]\n"
           "                [--dump FILE] [--shot FILE] [--set KEY=VALUE]... [--pref KEY=VALUE]... [--dev]\n"
           "                [--size WxH] [--refresh-catalogue [URL]]\n";
}

bool ParseCommandLine(int argc, const char* const* argv, Options& out, std::string& error) {
    // Takes the next word whatever it looks like, even one starting with "--". `i` is a reference,
    // so the main loop steps past the value instead of reading it as an option.
    auto need = [&](int& i, const char* opt, std::string& value) {
        if (i + 1 >= argc) {
            error = std::string("option ") + opt + " needs a value";
            return false;
        }
        value = argv[++i];
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--dev") {
            out.dev = true;
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--seed") {
            if (!need(i, "--seed", value)) return false;
            std::int64_t seed = 0;
            if (!ParseInt64(value, seed) || seed < 0) {
                error = "--seed needs a non-negative integer, got '" + value + "'";
                return false;
            }
            out.seed = static_cast<std::uint64_t>(seed);
            // Tells an explicit `--seed 0` from the default seed, which is also 0.
            out.seedGiven = true;
        } else if (arg == "--data-dir") {
            if (!need(i, "--data-dir", out.dataDir)) return false;
            // An empty dataDir in Options stands for the per-user folder, so an empty value given
            // by hand is refused here.
            if (out.dataDir.empty()) {
                error = "--data-dir needs a folder";
                return false;
            }
        } else if (arg == "--script") {
            if (!need(i, "--script", out.script)) return false;
        } else if (arg == "--frames") {
            if (!need(i, "--frames", value)) return false;
            std::int64_t n = 0;
            if (!ParseInt64(value, n) || n < 0) {
                error = "--frames needs a non-negative integer, got '" + value + "'";
                return false;
            }
            out.frames = n;
        } else if (arg == "--seconds") {
            if (!need(i, "--seconds", value)) return false;
            double s = 0;
            if (!ParseSeconds(value, s)) {
                error = "--seconds needs a non-negative number, got '" + value + "'";
                return false;
            }
            out.seconds = s;
        } else if (arg == "--dump") {
            if (!need(i, "--dump", out.dump)) return false;
        } else if (arg == "--shot") {
            if (!need(i, "--shot", out.shot)) return false;
        } else if (arg == "--set" || arg == "--pref") {
            if (!need(i, arg.c_str(), value)) return false;
            std::pair<std::string, std::string> kv;
            if (!SplitKeyValue(value, kv)) {
                error = arg + " needs KEY=VALUE, got '" + value + "'";
                return false;
            }
            (arg == "--set" ? out.sets : out.prefs).push_back(std::move(kv));
        } else if (arg == "--size") {
            if (!need(i, "--size", value)) return false;
            int w = 0, h = 0;
            // Both numbers must convert, and the limits are inclusive: 90x160 passes, 80x200 fails
            // on its width.
            if (std::sscanf(value.c_str(), "%dx%d", &w, &h) != 2 || w < 90 || h < 160 || w > 8192 ||
                h > 8192) {
                error = "--size needs WIDTHxHEIGHT (at least 90x160), got '" + value + "'";
                return false;
            }
            out.width = w;
            out.height = h;
        } else if (arg == "--refresh-catalogue") {
            out.refreshCatalogue = true;
            // The URL is optional: in `--refresh-catalogue --dev` the second word is left for the
            // next turn and refreshUrl stays empty.
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) out.refreshUrl = argv[++i];
        } else {
            error = "unknown option '" + arg + "' (see --help)";
            return false;
        }
    }
    // Tests whether the options were given, not their values, so `--frames 0 --seconds 0` also
    // conflicts. Waiting until after the loop makes their order irrelevant.
    if (out.frames && out.seconds) {
        error = "--frames and --seconds cannot be used together";
        return false;
    }
    return true;
}

std::string DefaultDataDir() {
    return engine::UserDataDir("Brinecove", "Saltline", "./saltline-data");
}

}  // namespace app
