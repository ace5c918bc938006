#include "game/publisher/analytics/Retention.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

namespace Brinecove {

namespace {

constexpr std::uint64_t kLocalMask = 0x8000'0000'0000'0000ull;
constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr std::int64_t kTicksCeiling = 0x4000'0000'0000'0000ll;  // 2^62

/// The offset at the local date-time `localTicks`: the offset at the instant that wall-clock
/// reading names. Asked twice so that a reading near a change of offset finds the offset in force
/// on its own side of the change.
std::int64_t OffsetAtLocal(std::int64_t localTicks) {
    const std::int64_t first = Retention::utcOffsetTicks(localTicks);
    return Retention::utcOffsetTicks(localTicks - first);
}

}  // namespace

std::int64_t (*Retention::utcNowTicks)() = &Retention::SystemUtcNowTicks;
std::int64_t (*Retention::utcOffsetTicks)(std::int64_t) = &Retention::SystemUtcOffsetTicks;

std::int64_t Retention::SystemUtcNowTicks() {
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return kUnixEpochTicks + since.count() / 100;
}

std::int64_t Retention::SystemUtcOffsetTicks(std::int64_t utcTicks) {
    // The C library holds the device's zone rules; tm_gmtoff is the offset in force at that instant.
    std::int64_t seconds = (utcTicks - kUnixEpochTicks) / kTicksPerSecond;
    seconds = std::clamp<std::int64_t>(seconds, -62'135'596'800, 253'402'300'799);  // years 1..9999
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

std::int64_t Retention::LocalNowTicks() {
    const std::int64_t utc = utcNowTicks();
    return utc + utcOffsetTicks(utc);
}

Retention::Retention(engine::Prefs& prefs, engine::Log& log) : prefs_(prefs), log_(log) {
    day = -1;
    StampDayZero();
    UpdateDay();
}

int Retention::Day() {
    if (day < 0) UpdateDay();
    return day;
}

void Retention::StampDayZero() {
    if (prefs_.HasKey(RETENTION_TIMESTAMP)) return;
    StampToday();
}

void Retention::StampToday() {
    prefs_.SetString(RETENTION_TIMESTAMP, StampText(ToBinary(GetToday(0))));
}

void Retention::UpdateDay() {
    std::int64_t data = 0;
    std::int64_t stamp = 0;
    const std::string text = prefs_.GetString(RETENTION_TIMESTAMP);
    if (!ParseStamp(text, data) || !FromBinary(data, stamp)) {
        log_.Warning(std::string("the retention stamp '") + text +
                     "' names no date; day zero is stamped again");
        StampToday();
        ParseStamp(prefs_.GetString(RETENTION_TIMESTAMP), data);
        if (!FromBinary(data, stamp)) stamp = GetToday(0);
    }
    // Both readings lie within 0..kMaxTicks, so the difference cannot overflow, and its day count
    // (at most about 3.7 million) fits an int.
    day = static_cast<int>((LocalNowTicks() - stamp) / kTicksPerDay);
}

std::int64_t Retention::GetToday(int hour) const {
    const std::int64_t now = LocalNowTicks();
    const std::int64_t midnight = now - now % kTicksPerDay;
    const std::int64_t secondsKept = now % kTicksPerMinute;
    return midnight + static_cast<std::int64_t>(std::clamp(hour, 0, 23)) * kTicksPerHour + secondsKept;
}

std::int64_t Retention::ToBinary(std::int64_t localTicks) {
    std::int64_t stored = localTicks - OffsetAtLocal(localTicks);
    if (stored < 0) stored += kTicksCeiling;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(stored) | kLocalMask);
}

bool Retention::FromBinary(std::int64_t data, std::int64_t& localTicks) {
    const auto bits = static_cast<std::uint64_t>(data);
    std::int64_t ticks = static_cast<std::int64_t>(bits & kTicksMask);
    if ((bits & kLocalMask) == 0) {
        // A date saved without the local mark (UTC or of no kind) is read as its own clock reading.
        if (ticks > kMaxTicks) return false;
        localTicks = ticks;
        return true;
    }
    // Within a day below 2^62 is how an instant before year 1 was folded; unfold it.
    if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;
    ticks += utcOffsetTicks(std::clamp<std::int64_t>(ticks, 0, kMaxTicks));
    if (ticks < 0) ticks += kTicksPerDay;
    if (ticks < 0 || ticks > kMaxTicks) return false;
    localTicks = ticks;
    return true;
}

std::string Retention::StampText(std::int64_t data) {
    return std::to_string(data);
}

bool Retention::ParseStamp(const std::string& text, std::int64_t& data) {
    const char* first = text.data();
    const char* last = first + text.size();
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || text.empty()) return false;
    data = value;
    return true;
}

}  // namespace Brinecove
