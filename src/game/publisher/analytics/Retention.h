#pragma once
// The player's retention day: whole days since the first launch on this device, counted from a
// stamp of that day's local midnight (with the seconds of the stamping moment kept) saved once in
// the device store.
//
// The stamp is saved as the decimal text of a signed 64-bit binary date, the form analytics tools
// of the publisher read back: bit 63 set marks a local time, bits 0-61 hold the instant as UTC
// ticks of 100 ns since 0001-01-01 00:00, and an instant before that is stored as 2^62 plus its
// (negative) tick count. The text is therefore a negative number.
//
// Dates are kept as tick counts of the local wall clock (100 ns since 0001-01-01 00:00 local):
// subtracting two of them is what "days between two local date-times" means, so a change of the UTC
// offset between stamp and launch (summer time) moves the count by that hour, as a wall clock does.

#include <cstdint>
#include <string>

namespace engine {
class Prefs;
class Log;
}  // namespace engine

namespace Brinecove {

class Retention {
public:
    static constexpr const char* RETENTION_TIMESTAMP = "retentionStamp";

    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;
    /// 9999-12-31 23:59:59.9999999, the last date the binary form can name.
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
    /// 1970-01-01 00:00 in ticks.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    /// Sets `day` to -1, stamps day zero when no stamp exists and computes the day.
    Retention(engine::Prefs& prefs, engine::Log& log);

    /// -1 on creation; the retention day once computed.
    int day = -1;
    /// The retention day; recomputed first while `day` is negative (the clock was set back before
    /// the stamp, or it was never computed).
    int Day();
    /// Writes the day-zero stamp (today at 00:00 local, seconds kept) when the key is absent.
    void StampDayZero();
    /// Recomputes `day` from the stamp: whole days from it to now, truncated toward zero. A stamp
    /// that cannot be read (not a number, or no date of the binary form) is logged and stamped
    /// again as today, so a damaged store restarts the count instead of failing every launch.
    void UpdateDay();
    /// Now on the local wall clock, with its hour replaced by `hour` (0-23; outside that, clamped)
    /// and its minutes by 0; seconds and fractions of a second stay. In local ticks.
    std::int64_t GetToday(int hour) const;

    // ---- the binary date form ----
    /// The binary form of the local date-time `localTicks` (0..kMaxTicks), as stored.
    static std::int64_t ToBinary(std::int64_t localTicks);
    /// The local date-time `data` names; false when it names none (out of range).
    static bool FromBinary(std::int64_t data, std::int64_t& localTicks);
    /// The saved text of `data`: its decimal form.
    static std::string StampText(std::int64_t data);
    /// Parses the saved text; false unless the whole text is one decimal 64-bit number.
    static bool ParseStamp(const std::string& text, std::int64_t& data);

    // ---- the device clock ----
    /// Now, in UTC ticks. Tests point it at a clock of their own; headless runs keep the device's
    /// (the retention day is the device's calendar, not the game's frame clock).
    static std::int64_t (*utcNowTicks)();
    /// The local zone's offset from UTC (in ticks) at the UTC instant `utcTicks`.
    static std::int64_t (*utcOffsetTicks)(std::int64_t utcTicks);
    static std::int64_t SystemUtcNowTicks();
    static std::int64_t SystemUtcOffsetTicks(std::int64_t utcTicks);

    /// Now on the local wall clock, in local ticks.
    static std::int64_t LocalNowTicks();

private:
    void StampToday();

    engine::Prefs& prefs_;
    engine::Log& log_;
};

}  // namespace Brinecove
