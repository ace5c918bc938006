#pragma once
// Names one tween or sequence: a slot of the tween manager and the generation it had. Once the tween
// finishes or is killed the slot's generation moves on, so an old handle is harmlessly stale.

#include <cstdint>

namespace engine {

class TweenHandle {
public:
    /// No tween.
    TweenHandle() = default;
    TweenHandle(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}
    /// True when this handle was returned by a maker (the tween may since have finished).
    bool valid() const { return generation_ != 0; }
    /// The manager slot; meaningful only together with the generation.
    std::uint32_t slot() const { return slot_; }
    /// The slot's generation when the tween was made; a later tween in the slot has another.
    std::uint32_t generation() const { return generation_; }
    bool operator==(const TweenHandle&) const = default;

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;  ///< 0 = no tween
};

}  // namespace engine
