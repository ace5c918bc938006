#pragma once
// Private to the physics module: the trigger pass's broad phase. It is Box2D 2.4's b2BroadPhase
// over the same b2DynamicTree, operation for operation (the same proxy ids, the same tree, the same
// move buffer, the same pairs in the same order), with one addition: before a moved proxy is looked
// up in the tree, the caller is asked whether it could pair with anything at all. A fish that meets
// no other fish (its mask leaves the fish category out) then costs its tree update and nothing
// more, where b2BroadPhase would walk the tree and list every neighbour for the filter to drop.
//
// Rejected: a tree per category, queried only for the categories a mask meets. It is cheaper still,
// but the order pairs are found in would follow other trees, and with it the order contacts of one
// step are delivered in; seeded runs would no longer replay the runs recorded before it.

#include <box2d/b2_collision.h>
#include <box2d/b2_dynamic_tree.h>

#include <cstdint>
#include <vector>

namespace engine::physics::detail {

class TriggerBroadPhase {
public:
    static constexpr std::int32_t kNullProxy = -1;

    TriggerBroadPhase();

    /// A proxy with fat bounds around `aabb`; reported for pairs at the next UpdatePairs.
    std::int32_t CreateProxy(const b2AABB& aabb, void* userData);
    /// Removes the proxy; its pairs are the caller's to drop.
    void DestroyProxy(std::int32_t proxy);
    /// Moves the proxy; it is looked up at the next UpdatePairs only when it left its fat bounds.
    void MoveProxy(std::int32_t proxy, const b2AABB& aabb, const b2Vec2& displacement);
    /// Looks the proxy up again at the next UpdatePairs, though it has not moved.
    void TouchProxy(std::int32_t proxy);

    bool TestOverlap(std::int32_t a, std::int32_t b) const {
        return b2TestOverlap(tree_.GetFatAABB(a), tree_.GetFatAABB(b));
    }
    const b2AABB& FatAABB(std::int32_t proxy) const { return tree_.GetFatAABB(proxy); }
    void* UserData(std::int32_t proxy) const { return tree_.GetUserData(proxy); }
    int Height() const { return tree_.GetHeight(); }
    /// Tree look-ups made by the last UpdatePairs.
    int LastQueries() const { return lastQueries_; }

    /// For every proxy moved or touched since the last call that `callback.MayPair(proxy)` lets
    /// through, finds the proxies whose fat bounds overlap its own and calls
    /// `callback.AddPair(userDataA, userDataB)` once per new pair, the lower proxy id first. The
    /// callback must not change the broad phase.
    template <class Callback>
    void UpdatePairs(Callback& callback);

    /// Box2D's tree calls this for every proxy a query overlaps.
    bool QueryCallback(std::int32_t proxy);

private:
    struct Pair {
        std::int32_t a, b;
    };

    void BufferMove(std::int32_t proxy) { moves_.push_back(proxy); }

    b2DynamicTree tree_;
    std::vector<std::int32_t> moves_;  ///< proxies to look up; kNullProxy for ones destroyed since
    std::vector<Pair> pairs_;
    std::int32_t queryProxy_ = kNullProxy;
    int lastQueries_ = 0;
};

template <class Callback>
void TriggerBroadPhase::UpdatePairs(Callback& callback) {
    pairs_.clear();
    lastQueries_ = 0;
    for (const std::int32_t proxy : moves_) {
        if (proxy == kNullProxy || !callback.MayPair(proxy)) continue;
        queryProxy_ = proxy;
        ++lastQueries_;
        // The fat bounds, so that a pair that may touch later is not missed.
        tree_.Query(this, tree_.GetFatAABB(proxy));
    }
    for (const Pair& p : pairs_) callback.AddPair(tree_.GetUserData(p.a), tree_.GetUserData(p.b));
    for (const std::int32_t proxy : moves_)
        if (proxy != kNullProxy) tree_.ClearMoved(proxy);
    moves_.clear();
}

}  // namespace engine::physics::detail
