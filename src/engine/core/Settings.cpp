#include "engine/core/Settings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {

namespace {
nlohmann::json::json_pointer PointerOf(std::string_view dotted) {
    std::string ptr;
    size_t start = 0;
    while (start <= dotted.size()) {
        size_t dot = dotted.find('.', start);
        if (dot == std::string_view::npos) dot = dotted.size();
        ptr += '/';
        for (char ch : dotted.substr(start, dot - start)) {
            if (ch == '~')
                ptr += "~0";
            else if (ch == '/')
                ptr += "~1";
            else
                ptr += ch;
        }
        start = dot + 1;
    }
    return nlohmann::json::json_pointer(ptr);
}
}  // namespace

bool Settings::LoadText(std::string_view jsonText, std::string* error, std::string_view source) {
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::parse_error& e) {
        // what() reads "[json.exception.parse_error.101] parse error at line 3, column 0: ...": the
        // bracketed id means nothing to whoever edits the file, and the column is counted after a
        // look-ahead past a line end. The place is taken from the byte offset instead: the last
        // character read is the one that did not fit.
        std::string_view reason = e.what();
        if (const auto close = reason.find("] ");
            reason.substr(0, 15) == "[json.exception" && close != reason.npos)
            reason.remove_prefix(close + 2);
        if (const auto colon = reason.find(": ");
            reason.substr(0, 20) == "parse error at line " && colon != reason.npos)
            reason.remove_prefix(colon + 2);
        const std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, jsonText.size());
        const std::string_view before = jsonText.substr(0, at);
        const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        const std::size_t lineStart =
            before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
        if (error) {
            *error = source;
            *error += ": parse error at line " + std::to_string(line) + ", column " +
                      std::to_string(at - lineStart + 1) + ": ";
            *error += reason;
        }
        return false;
    } catch (const nlohmann::json::exception& e) {
        // Anything else the parser refuses (a number too large for a double) ends in the same
        // one-line error; it must never escape as an exception at start-up.
        std::string_view reason = e.what();
        if (const auto close = reason.find("] "); close != reason.npos) reason.remove_prefix(close + 2);
        if (error) {
            *error = source;
            *error += ": ";
            *error += reason;
        }
        return false;
    }
    if (!parsed.is_object()) {
        if (error)
            *error = std::string(source) + ": the top level is " + parsed.type_name() + ", not a JSON object";
        return false;
    }
    root_ = std::move(parsed);
    return true;
}

bool Settings::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadText(ss.str(), error, path);
}

bool Settings::Override(std::string_view dottedKey, std::string_view value, std::string* error) {
    auto refuse = [&](const std::string& why) {
        if (error) *error = "cannot set '" + std::string(dottedKey) + "': " + why;
        return false;
    };
    // Walked by hand rather than through a JSON pointer, which throws on a text in the way and
    // grows an array to whatever index a part names.
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t dot = dottedKey.find('.', start);
        parts.push_back(dottedKey.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (parts.back().empty()) return refuse("a part of the key is empty");
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    const nlohmann::json* node = &root_;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const auto it = node->find(parts[i]);
        if (it == node->end() || it->is_null()) break;  // made below
        if (!it->is_object())
            return refuse("'" + std::string(parts[i]) + "' holds " + it->type_name() + ", not an object");
        node = &*it;
    }
    nlohmann::json v = nlohmann::json::parse(value, nullptr, false);
    const bool takeAsJson =
        !v.is_discarded() && (v.is_number() || v.is_boolean() || v.is_null() || v.is_string());
    nlohmann::json* target = &root_;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        nlohmann::json& child = (*target)[std::string(parts[i])];
        if (child.is_null()) child = nlohmann::json::object();
        target = &child;
    }
    (*target)[std::string(parts.back())] = takeAsJson ? v : nlohmann::json(std::string(value));
    return true;
}

const nlohmann::json* Settings::Get(std::string_view dottedKey) const {
    const auto ptr = PointerOf(dottedKey);
    if (!root_.contains(ptr)) return nullptr;
    return &root_.at(ptr);
}

bool Settings::Has(std::string_view dottedKey) const {
    return Get(dottedKey) != nullptr;
}

std::string Settings::GetString(std::string_view dottedKey, std::string_view fallback) const {
    const nlohmann::json* v = Get(dottedKey);
    if (!v) return std::string(fallback);
    if (v->is_string()) return v->get<std::string>();
    return v->dump();
}

double Settings::GetNumber(std::string_view dottedKey, double fallback) const {
    const nlohmann::json* v = Get(dottedKey);
    if (v && v->is_number()) return v->get<double>();
    if (v && v->is_string()) {
        try {
            // "nan" and "inf" parse, but no setting means them: a text must name a finite number.
            const double d = std::stod(v->get<std::string>());
            if (std::isfinite(d)) return d;
        } catch (...) {
        }
    }
    return fallback;
}

int Settings::GetInt(std::string_view dottedKey, int fallback) const {
    const double d = GetNumber(dottedKey, fallback);
    if (std::isnan(d)) return fallback;  // a cast of NaN to int is undefined
    if (d >= 2147483647.0) return 2147483647;
    if (d <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(d);
}

bool Settings::GetBool(std::string_view dottedKey, bool fallback) const {
    const nlohmann::json* v = Get(dottedKey);
    if (v && v->is_boolean()) return v->get<bool>();
    if (v && v->is_number()) return v->get<double>() != 0.0;
    return fallback;
}

}  // namespace engine
