#pragma once
// The implementation's settings: every endpoint, link address and service value, read from
// assets/settings.json and overridable one key at a time (the command line's --set KEY=VALUE).
// Keys are dotted paths into the JSON object ("links.facebook").

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    /// Loads a JSON object from text; on a parse error returns false and keeps the old values.
    bool LoadText(std::string_view jsonText, std::string* error = nullptr);
    bool LoadFile(const std::string& path, std::string* error = nullptr);
    /// Sets one key. VALUE is taken as JSON when it parses as a number, true, false or null, or
    /// when it is quoted; otherwise as plain text. A key that cannot be set (an empty part, or a
    /// part through a value that is not an object) changes nothing.
    void Override(std::string_view dottedKey, std::string_view value);

    bool Has(std::string_view dottedKey) const;
    std::string GetString(std::string_view dottedKey, std::string_view fallback = "") const;
    double GetNumber(std::string_view dottedKey, double fallback) const;
    int GetInt(std::string_view dottedKey, int fallback) const;
    bool GetBool(std::string_view dottedKey, bool fallback) const;
    const nlohmann::json* Get(std::string_view dottedKey) const;
    const nlohmann::json& root() const { return root_; }

private:
    nlohmann::json root_ = nlohmann::json::object();
};

}  // namespace engine
