#include "sdk/core/Deliveries.h"

#include <utility>

#include "engine/core/Engine.h"

namespace sdk {

namespace {
// Frame times add up 1/60 at a time; half a frame's worth of slack would be too much, a microsecond
// keeps "after 0.5 s" on frame 30 and not 31.
constexpr double kSlack = 1e-6;
}  // namespace

Deliveries::Deliveries(engine::Engine& engine) : engine_(engine) {
    pending_.reserve(kRoom);
    running_.reserve(kRoom);
    engine_.AddSystem(this);
}

Deliveries::~Deliveries() {
    engine_.RemoveSystem(this);
}

void Deliveries::After(double seconds, std::function<void()> answer) {
    if (!answer) return;
    const double delay = seconds > 0.0 ? seconds : 0.0;
    pending_.push_back(Item{engine_.time.unscaledTime + delay, std::move(answer)});
}

void Deliveries::AfterLateUpdate() {
    if (pending_.empty()) return;
    const double now = engine_.time.unscaledTime + kSlack;
    // Due ones move to the running batch in the order they were queued; the rest stay.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        if (pending_[i].due <= now)
            running_.push_back(std::move(pending_[i]));
        else if (kept != i)
            pending_[kept++] = std::move(pending_[i]);
        else
            ++kept;
    }
    pending_.resize(kept);
    // By index: an answer may queue another (into pending_, for a later frame), never into this batch.
    for (std::size_t i = 0; i < running_.size(); ++i) running_[i].answer();
    running_.clear();
}

}  // namespace sdk
