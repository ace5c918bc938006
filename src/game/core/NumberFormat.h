#pragma once
// The number formats the screens use, written out once.

#include <cstdint>
#include <string>

namespace game {

/// "{0:#,0}": thousands grouped with commas, no decimals, zero as "0" (1234567 -> "1,234,567").
std::string FormatThousands(std::int64_t value);
/// "{0:000}": at least three digits, zero padded (7 -> "007", 1234 -> "1234").
std::string FormatPadded3(std::int64_t value);
/// The shortest decimal text that reads back to the same float (120.5f -> "120.5", 3 -> "3").
std::string FormatDecimal(float value);

}  // namespace game
