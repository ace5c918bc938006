#pragma once
// The haptics backend of desktops and tests: no motor, it only remembers what was played and when.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/HapticBackend.h"

namespace engine {

struct Time;

/// One impact as played: what and when.
struct HapticRecord {
    HapticImpact impact = HapticImpact::Light;
    double time = 0.0;       ///< real seconds since start (Time::realtimeSinceStartup) at the call
    std::int64_t frame = 0;  ///< Time::frameCount at the call
};

/// Remembers every impact (the last kMaxRecords) with its frame time; tests and the state dump read it.
class RecordingHapticBackend final : public HapticBackend {
public:
    static constexpr std::size_t kMaxRecords = 1000;
    /// The whole log is reserved up front, so recording never allocates during play.
    RecordingHapticBackend() { records_.reserve(kMaxRecords); }

    /// Where frame times come from; without it every record has time 0 and frame 0.
    void AttachTime(const Time* time) { time_ = time; }
    void Play(HapticImpact impact) override;
    /// Oldest first.
    const std::vector<HapticRecord>& Records() const { return records_; }
    void Clear() { records_.clear(); }

private:
    const Time* time_ = nullptr;
    std::vector<HapticRecord> records_;
};

}  // namespace engine
