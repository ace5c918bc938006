/*
 * Turns a small "field = value" text into the six ad unit ids, all or nothing. SplitLine and Trim
 * cut a line into views of key and value; Parse checks them against a table of fields, fills a
 * local catalogue and hands it over once each field has had its line. LoadFile wraps Parse with
 * file reading and logging, while IsAdUnitIdFile uses the same splitting to recognise a catalogue
 * by its first meaningful line, without checking the rest.
 */
#include "game/publisher/ads/AdUnitID.h"

#include <array>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"

namespace Brinecove {

namespace {

// Returns a view into the caller's text, which must outlive it. '\r' counts as blank because files
// are read in binary mode and may carry Windows line ends.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool IdChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

/// Splits "key = value" (comments and blank lines give false with empty key).
bool SplitLine(std::string_view line, std::string_view& key, std::string_view& value) {
    // A '#' anywhere starts a comment: "AOS_IS_AdUnitID = abc # test" yields the value "abc".
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    key = value = {};
    if (line.empty()) return false;
    // Only the first '=' splits, so "a = b = c" has the value "b = c", which Parse then refuses
    // for its blanks.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
        key = line;
        return true;
    }
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

}  // namespace

bool AdUnitID::Parse(std::string_view text, AdUnitID& out, std::string& error) {
    AdUnitID parsed;
    const std::array<std::pair<const char*, std::string*>, 6> fields = {{
        {"iOS_IS_AdUnitID", &parsed.iOS_IS_AdUnitID},
        {"iOS_RV_AdUnitID", &parsed.iOS_RV_AdUnitID},
        {"iOS_BN_AdUnitID", &parsed.iOS_BN_AdUnitID},
        {"AOS_IS_AdUnitID", &parsed.AOS_IS_AdUnitID},
        {"AOS_RV_AdUnitID", &parsed.AOS_RV_AdUnitID},
        {"AOS_BN_AdUnitID", &parsed.AOS_BN_AdUnitID},
    }};
    std::array<bool, 6> seen{};
    bool typed = false;
    int lineNo = 0;
    std::size_t start = 0;
    // `<=` lets a last line without a newline, or a wholly empty text, pass through once; `start`
    // then moves beyond size() and ends the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        std::string_view key, value;
        if (!SplitLine(line, key, value)) continue;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        if (line.find('=') == std::string_view::npos) {
            error = where + "expected \"field = value\"";
            return false;
        }
        if (!typed) {
            if (key != "type" || value != kTypeName) {
                error = where + "the first line must be \"type = AdUnitID\"";
                return false;
            }
            typed = true;
            continue;
        }
        std::size_t i = 0;
        while (i < fields.size() && key != fields[i].first) ++i;
        if (i == fields.size()) {
            error = where + "unknown field \"" + std::string(key) + "\"";
            return false;
        }
        if (seen[i]) {
            error = where + std::string(key) + " is given twice";
            return false;
        }
        if (value.size() > kMaxIdLength) {
            error =
                where + std::string(key) + " is longer than " + std::to_string(kMaxIdLength) + " characters";
            return false;
        }
        // An empty value passes, so "AOS_RV_AdUnitID =" is a legal way to leave a format without
        // an id.
        for (char c : value) {
            if (!IdChar(c)) {
                error = where + std::string(key) + " may hold only letters, digits, '-' and '_'";
                return false;
            }
        }
        seen[i] = true;
        *fields[i].second = std::string(value);
    }
    if (!typed) {
        error = "empty: the first line must be \"type = AdUnitID\"";
        return false;
    }
    // An id may be empty but its line may not be left out, so a forgotten field is reported rather
    // than read as empty.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!seen[i]) {
            error = std::string("no line for ") + fields[i].first;
            return false;
        }
    }
    out = std::move(parsed);
    return true;
}

bool AdUnitID::LoadFile(const std::string& path, AdUnitID& out, engine::Log& log) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log.Error("Ad unit ids: cannot read " + path);
        return false;
    }
    std::ostringstream text;
    // An empty file inserts nothing here, and Parse then reports the empty text.
    text << in.rdbuf();
    std::string error;
    if (!Parse(text.str(), out, error)) {
        log.Error("Ad unit ids: " + path + " " + error);
        return false;
    }
    return true;
}

bool AdUnitID::IsAdUnitIdFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // A file that cannot be opened gives no lines and so counts as no catalogue.
    while (std::getline(in, line)) {
        std::string_view key, value;
        if (!SplitLine(line, key, value)) continue;
        return key == "type" && value == kTypeName;
    }
    return false;
}

}  // namespace Brinecove
