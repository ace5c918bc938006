/*
 * The integer formats strip the sign, build text from the digits of the unsigned magnitude and put
 * the minus back last; the float format takes its digits from std::to_chars.
 */
#include "game/core/NumberFormat.h"

#include <charconv>

namespace game {

std::string FormatThousands(std::int64_t value) {
    // Work on the magnitude as unsigned so that INT64_MIN does not overflow.
    const bool negative = value < 0;
    std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(mag);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    // Size of the first group, 1 to 3 digits, so a comma never leads: 1234567 has 7 digits, lead
    // is 1, and commas go before digits 1 and 4.
    const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i >= lead && (i - lead) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string FormatPadded3(std::int64_t value) {
    const bool negative = value < 0;
    std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(mag);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    // The sign comes after padding and does not count as a digit: -7 gives "-007".
    return negative ? "-" + digits : digits;
}

std::string FormatDecimal(float value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace game
