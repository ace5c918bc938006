#pragma once
// Reading one value out of the state dump by a dotted path, and the comparison of `expect`.

#include <nlohmann/json.hpp>
#include <string>

namespace app {

/// Finds PATH ("GameManager.Money", "prefs.SOUND", "objects.MoneyText.text", "FishData.44.FishLv").
/// A key that itself holds dots ("UiManager.MoneyText") is matched before splitting further.
const nlohmann::json* LookupPath(const nlohmann::json& root, const std::string& path);

/// What `expect` found: the comparison holds, fails, or the two sides are of different kinds.
enum class Comparison {
    Holds,
    Fails,
    /// A number or a boolean against a text (`Money == abc`, `Money == "65"`): a mistake in the
    /// script, not a value to pass or fail on.
    KindMismatch
};

/// Compares `actual` with the written VALUE under OP. Numbers compare as numbers (== within 1e-4),
/// booleans accept true/false/1/0, everything else compares as text. A quoted VALUE is always a
/// text; an unquoted one is read as the kind of `actual`.
Comparison Compare(const nlohmann::json& actual, const std::string& op, const std::string& expected,
                   bool quoted);

/// True only when the comparison holds (a kind mismatch is not a pass).
bool CompareValue(const nlohmann::json& actual, const std::string& op, const std::string& expected,
                  bool quoted);

/// Names the kind of a dump value for messages ("a number", "a boolean", "a text").
const char* KindName(const nlohmann::json& value);

}  // namespace app
