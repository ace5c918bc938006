#pragma once
// PLACEHOLDER until the prefs module lands.
#include <string_view>
namespace engine { class Prefs { public: int GetInt(std::string_view, int d) const { return d; } void SetInt(std::string_view, int) {} }; }
