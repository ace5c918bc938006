#include "engine/physics/TriggerBroadPhase.h"

#include <algorithm>

namespace engine::physics::detail {

namespace {
// Sized for the sea: every fish may move in one step, and pairs are the few near a harpoon or bait.
constexpr std::size_t kReservedMoves = 4096;
constexpr std::size_t kReservedPairs = 1024;
}  // namespace

TriggerBroadPhase::TriggerBroadPhase() {
    moves_.reserve(kReservedMoves);
    pairs_.reserve(kReservedPairs);
}

std::int32_t TriggerBroadPhase::CreateProxy(const b2AABB& aabb, void* userData) {
    const std::int32_t proxy = tree_.CreateProxy(aabb, userData);
    BufferMove(proxy);
    return proxy;
}

void TriggerBroadPhase::DestroyProxy(std::int32_t proxy) {
    std::replace(moves_.begin(), moves_.end(), proxy, kNullProxy);
    tree_.DestroyProxy(proxy);
}

void TriggerBroadPhase::MoveProxy(std::int32_t proxy, const b2AABB& aabb, const b2Vec2& displacement) {
    if (tree_.MoveProxy(proxy, aabb, displacement)) BufferMove(proxy);
}

void TriggerBroadPhase::TouchProxy(std::int32_t proxy) {
    BufferMove(proxy);
}

bool TriggerBroadPhase::QueryCallback(std::int32_t proxy) {
    if (proxy == queryProxy_) return true;
    // Both moved: the pair is recorded once, by the query of the higher id.
    if (tree_.WasMoved(proxy) && proxy > queryProxy_) return true;
    pairs_.push_back({std::min(proxy, queryProxy_), std::max(proxy, queryProxy_)});
    return true;
}

}  // namespace engine::physics::detail
