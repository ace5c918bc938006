#include "engine/core/Settings.h"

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

bool Settings::LoadText(std::string_view jsonText, std::string* error) {
    nlohmann::json parsed = nlohmann::json::parse(jsonText, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        if (error) *error = "settings are not a JSON object";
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
    return LoadText(ss.str(), error);
}

void Settings::Override(std::string_view dottedKey, std::string_view value) {
    // Walked part by part rather than through a JSON pointer, which throws on a value in the way and
    // grows an array to whatever index a part names. Only objects are walked into (missing ones are
    // made); a key with an empty part, or one that runs through any other value, changes nothing.
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t dot = dottedKey.find('.', start);
        parts.emplace_back(dottedKey.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (parts.back().empty()) return;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    const nlohmann::json* walk = &root_;
    for (std::size_t i = 0; i + 1 < parts.size() && walk; ++i) {
        const auto it = walk->find(parts[i]);
        if (it == walk->end() || it->is_null()) break;  // made below
        if (!it->is_object()) return;
        walk = &*it;
    }
    nlohmann::json v = nlohmann::json::parse(value, nullptr, false);
    const bool takeAsJson =
        !v.is_discarded() && (v.is_number() || v.is_boolean() || v.is_null() || v.is_string());
    nlohmann::json* node = &root_;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        node = &(*node)[parts[i]];
        if (node->is_null()) *node = nlohmann::json::object();
    }
    (*node)[parts.back()] = takeAsJson ? v : nlohmann::json(std::string(value));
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
            return std::stod(v->get<std::string>());
        } catch (...) {
        }
    }
    return fallback;
}

int Settings::GetInt(std::string_view dottedKey, int fallback) const {
    const double d = GetNumber(dottedKey, fallback);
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
