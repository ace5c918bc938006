#pragma once
// Reading one value out of the state dump by a dotted path, and the comparison of `expect`.

#include <nlohmann/json.hpp>
#include <string>

namespace app {

/// Finds PATH ("GameManager.Money", "prefs.SOUND", "objects.MoneyText.text", "FishData.44.FishLv").
/// A key that itself holds dots ("UiManager.MoneyText") is matched before splitting further.
const nlohmann::json* LookupPath(const nlohmann::json& root, const std::string& path);

/// Compares `actual` with the written VALUE under OP. Numbers compare as numbers (== within 1e-4),
/// booleans accept true/false/1/0, everything else compares as text.
bool CompareValue(const nlohmann::json& actual, const std::string& op, const std::string& expected,
                  bool quoted);

}  // namespace app
