#include "engine/core/Settings.h"

#include <fstream>
#include <sstream>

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
    nlohmann::json v = nlohmann::json::parse(value, nullptr, false);
    const bool takeAsJson =
        !v.is_discarded() && (v.is_number() || v.is_boolean() || v.is_null() || v.is_string());
    // On a copy: a key that runs through a value that is not an object, or has an empty part,
    // throws from the JSON pointer, and must leave the settings as they were.
    try {
        nlohmann::json next = root_;
        next[PointerOf(dottedKey)] = takeAsJson ? v : nlohmann::json(std::string(value));
        root_ = std::move(next);
    } catch (const nlohmann::json::exception&) {
    }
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
