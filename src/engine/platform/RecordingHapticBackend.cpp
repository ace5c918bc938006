#include "engine/platform/RecordingHapticBackend.h"

#include "engine/time/Time.h"

namespace engine {

void RecordingHapticBackend::Play(HapticImpact impact) {
    // Dropping the oldest moves at most a thousand small records and never reallocates.
    if (records_.size() >= kMaxRecords) records_.erase(records_.begin());
    records_.push_back({impact, time_ ? time_->realtimeSinceStartup : 0.0, time_ ? time_->frameCount : 0});
}

}  // namespace engine
