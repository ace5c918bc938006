#pragma once
// Private to the physics module: the trigger pass's broad phase. It keeps Box2D 2.4's broad-phase
// rules (fat bounds made and re-made as b2DynamicTree::MoveProxy makes them, the same proxy ids, a
// move buffer of the proxies to look up, a pair of two moved proxies found once) but holds no tree:
// proxies are filed in packed lists, one per category bit, and a moved proxy is checked against the
// lists of the categories its mask meets, one box test each. A fish among fish that ignore it then
// costs a few loads and compares when it leaves its bounds, however large the sea; keeping a tree
// cost a removal, a reinsertion and a rebalancing every time instead, for look-ups that mostly never
// came. Before a moved proxy is checked, the caller is asked whether it could pair with anything at
// all, so a proxy it rules out is never looked up.
//
// Pairs are delivered sorted by their proxy ids, each once (as Box2D 2.3's broad phase sorted its
// pair buffer), so their order follows the proxies alone and never how they happen to be stored.
// It is the order new contacts of one step are delivered in, and handlers act on the first (a fish
// that takes a bait, a plate that knocks the harpoon away), so seeded runs depend on it. The highest
// ids come first: a shape placed after another, as a fish's shield plate is after its fish, is
// delivered first, so a harpoon that reaches a plate and the fish behind it in one step glances off
// the plate, as the tree's walk gave it (the tree visits the later of two neighbours first).
// Rejected: a tree per category, and the one tree before this; their pairs came in the order of the
// tree walks, which followed every insertion and rebalancing the sea had made.

#include <box2d/b2_collision.h>
#include <box2d/b2_common.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::physics::detail {

class TriggerBroadPhase {
public:
    static constexpr std::int32_t kNullProxy = -1;
    static constexpr int kCategoryCount = 16;

    /// A proxy's place in the list of one of its categories: its fat bounds, copied there so that a
    /// look-up walks one packed array.
    struct Entry {
        b2AABB box;
        std::int32_t proxy;
        std::uint16_t category, mask;
    };

    TriggerBroadPhase();

    /// A proxy with fat bounds around `aabb`; reported for pairs at the next UpdatePairs. Two
    /// proxies pair only when each one's `mask` meets the other's `category` (Box2D's defaults
    /// let every proxy meet every other).
    std::int32_t CreateProxy(const b2AABB& aabb, void* userData, std::uint16_t category = 0x0001,
                             std::uint16_t mask = 0xFFFF);
    /// Removes the proxy; its pairs are the caller's to drop. Its id may be given out again.
    void DestroyProxy(std::int32_t proxy);
    /// Moves the proxy; it is looked up at the next UpdatePairs only when it left its fat bounds.
    void MoveProxy(std::int32_t proxy, const b2AABB& aabb, const b2Vec2& displacement);
    /// b2DynamicTree::MoveProxy's rule: whether bounds `aabb`, moved by `displacement`, leave `fat`
    /// (or `fat` has grown too large for the motion); if so, `fat` becomes the new fat bounds.
    static bool Refit(b2AABB& fat, const b2AABB& aabb, const b2Vec2& displacement);
    /// Gives a proxy the fat bounds Refit made for it, as MoveProxy would have: it is looked up at
    /// the next UpdatePairs. For a caller that refits many proxies first and hands them over after,
    /// asking memory for each one's records a few ahead (PrefetchRefit).
    void Refitted(std::int32_t proxy, const b2AABB& fat) { Remake(proxy, fat); }
    /// Asks for what Refitted reads and writes of `proxy`: in two stages, its record and places
    /// (`stage` 0), then, the places being at hand, its entries in the category lists (1).
    void PrefetchRefit(std::int32_t proxy, int stage) const {
        const auto id = static_cast<std::size_t>(proxy);
        if (stage == 0) {
            __builtin_prefetch(&proxies_[id], 1);
            __builtin_prefetch(&filedAt_[id]);
            return;
        }
        for (unsigned bits = proxies_[id].category; bits != 0; bits &= bits - 1) {
            const auto bit = static_cast<std::size_t>(std::countr_zero(bits));
            __builtin_prefetch(&filed_[bit][static_cast<std::size_t>(filedAt_[id][bit])], 1);
        }
    }
    /// Looks the proxy up again at the next UpdatePairs, though it has not moved.
    void TouchProxy(std::int32_t proxy);
    /// Changes which proxies this one may pair with. The caller touches it when pairs it could not
    /// make before may now exist.
    void SetFilter(std::int32_t proxy, std::uint16_t category, std::uint16_t mask);

    bool TestOverlap(std::int32_t a, std::int32_t b) const { return b2TestOverlap(FatAABB(a), FatAABB(b)); }
    const b2AABB& FatAABB(std::int32_t proxy) const { return At(proxy).fat; }
    void* UserData(std::int32_t proxy) const { return At(proxy).userData; }
    std::uint16_t Mask(std::int32_t proxy) const { return At(proxy).mask; }
    /// The category bits whose lists hold a proxy.
    unsigned Occupied() const { return occupied_; }
    /// The proxies filed under category bit `bit` (0 to 15), in no particular order.
    const std::vector<Entry>& Filed(int bit) const { return filed_[static_cast<std::size_t>(bit)]; }
    /// Proxies looked up by the last UpdatePairs.
    int LastQueries() const { return lastQueries_; }

    /// For every proxy moved or touched since the last call that `callback.MayPair(proxy)` lets
    /// through, finds the proxies whose fat bounds overlap its own and calls
    /// `callback.AddPair(userDataA, userDataB)` once per new pair, the lower proxy id first, the
    /// pairs in descending order of their lower and then their higher id. The callback must not
    /// change the broad phase.
    template <class Callback>
    void UpdatePairs(Callback& callback);

private:
    static constexpr std::array<std::int32_t, kCategoryCount> Unfiled() {
        std::array<std::int32_t, kCategoryCount> places{};
        places.fill(-1);
        return places;
    }
    struct Proxy {
        b2AABB fat;
        void* userData = nullptr;
        std::uint16_t category = 0, mask = 0;
        bool live = false;
        bool moved = false;     ///< left its bounds (or was made) since the last UpdatePairs
        bool buffered = false;  ///< in the move buffer
    };
    /// A proxy's place in each category's list, or -1 for the categories it is not in; apart from
    /// the proxy's record, which a step's moves read, so that two records share a cache line.
    using Places = std::array<std::int32_t, kCategoryCount>;
    struct Pair {
        std::int32_t a, b;
        /// Sorts the highest ids first.
        bool operator<(const Pair& o) const { return a != o.a ? a > o.a : b > o.b; }
        bool operator==(const Pair&) const = default;
    };

    const Proxy& At(std::int32_t proxy) const { return proxies_[static_cast<std::size_t>(proxy)]; }
    Proxy& At(std::int32_t proxy) { return proxies_[static_cast<std::size_t>(proxy)]; }
    std::int32_t AllocateId();
    void File(std::int32_t proxy);
    void Unfile(std::int32_t proxy);
    void SetFat(std::int32_t proxy, const b2AABB& fat);
    /// New fat bounds for a proxy that left its own: it is looked up at the next UpdatePairs.
    void Remake(std::int32_t proxy, const b2AABB& fat);
    void BufferMove(std::int32_t proxy);
    /// Appends the pairs of every proxy in queries_ to pairs_.
    void FindPairs();
    /// Appends the pair of `proxy` (`q`) and the entry of `bit`'s list, if there is one.
    void Consider(std::int32_t proxy, const Proxy& q, const Entry& e, int bit);
    /// FindPairs for the lookers_ into `bit`'s list, by the list's left edges.
    void Sweep(int bit);
    void FinishPairs();

    std::vector<Proxy> proxies_;   ///< by id
    std::vector<Places> filedAt_;  ///< by id
    std::array<std::vector<Entry>, kCategoryCount> filed_;
    // Ids as b2DynamicTree gives them out: a tree node per proxy and one per pair of subtrees, all
    // from one pool, last freed first. Proxy ids are the caller's keys, and the order pairs are
    // delivered in follows them.
    std::vector<std::int32_t> freeIds_;
    std::int32_t nextId_ = 0;
    int liveCount_ = 0;
    std::vector<std::int32_t> moves_;    ///< proxies to look up; kNullProxy for ones destroyed since
    std::vector<std::int32_t> queries_;  ///< the moves the caller let through, this UpdatePairs
    std::vector<std::int32_t> lookers_;  ///< those of them whose mask meets the list being walked
    struct Edge {
        float left;
        std::int32_t entry;
    };
    std::vector<Edge> byLeft_;        ///< Sweep's entries by left edge
    std::vector<std::int32_t> wide_;  ///< Sweep's entries too wide to sort with the rest
    std::vector<Pair> pairs_;
    unsigned occupied_ = 0;  ///< a bit for each category list that is not empty
    int lastQueries_ = 0;
};

/// Bounds as four lanes (lower x, lower y, upper x, upper y), for sums and compares on all four
/// corners' values at once: each lane gets the same operation on the same values as written out
/// on the members, so the bits are the same.
namespace lanes {
using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));
static_assert(sizeof(b2AABB) == sizeof(F4), "bounds are four floats");
inline F4 Load(const b2AABB& box) {
    return F4{box.lowerBound.x, box.lowerBound.y, box.upperBound.x, box.upperBound.y};
}
inline void Store(b2AABB& box, F4 v) {
    box.lowerBound.Set(v[0], v[1]);
    box.upperBound.Set(v[2], v[3]);
}
/// Lower lanes negated: "a's lower corner at or above b's, its upper at or below b's" becomes one
/// compare of every lane, as x <= y exactly when -y <= -x.
inline constexpr F4 kFlipLower = {-1.0f, -1.0f, 1.0f, 1.0f};
/// Whether every lane of a compare's answer (each lane all ones or all zeros) is true: the two
/// halves taken as words, as taking the lanes out one by one cost a dozen instructions.
inline bool All(I4 m) {
    std::uint64_t halves[2];
    std::memcpy(halves, &m, sizeof halves);
    return (halves[0] & halves[1]) == ~std::uint64_t{0};
}
/// Whether `outer` holds `inner` (b2AABB::Contains), both flipped by kFlipLower.
inline bool ContainsFlipped(F4 outer, F4 inner) {
    return All(inner <= outer);
}
}  // namespace lanes

inline bool TriggerBroadPhase::Refit(b2AABB& fat, const b2AABB& aabb, const b2Vec2& displacement) {
    // b2DynamicTree::MoveProxy's rule, so that the same moves count as leaving the bounds: x - r is
    // x + -r to the bit, so each lane adds its side's signed extension.
    using lanes::F4;
    using lanes::I4;
    constexpr float r = b2_aabbExtension;
    F4 moved = lanes::Load(aabb) + F4{-r, -r, r, r};
    const b2Vec2 d = b2_aabbMultiplier * displacement;
    // The side the motion points to grows; the other gets -0, which adds nothing to any value (0
    // included), so this is the tree's branches without a guess per fish at its heading.
    const F4 dd = {d.x, d.y, d.x, d.y};
    const I4 lower = {-1, -1, 0, 0};
    const F4 none = {-0.0f, -0.0f, -0.0f, -0.0f};
    moved += ((dd < 0.0f) == lower) ? dd : none;
    const F4 fatFlipped = lanes::Load(fat) * lanes::kFlipLower;
    if (lanes::ContainsFlipped(fatFlipped, lanes::Load(aabb) * lanes::kFlipLower)) {
        // Still inside; re-made only when the old bounds have grown too large for the motion
        // (a fast shape that has slowed down).
        constexpr float r4 = 4.0f * r;
        const F4 huge = moved + F4{-r4, -r4, r4, r4};
        if (lanes::ContainsFlipped(huge * lanes::kFlipLower, fatFlipped)) return false;
    }
    lanes::Store(fat, moved);
    return true;
}

inline void TriggerBroadPhase::MoveProxy(std::int32_t proxy, const b2AABB& aabb, const b2Vec2& displacement) {
    b2AABB fat = At(proxy).fat;
    // Out of line: most calls end here.
    if (Refit(fat, aabb, displacement)) Remake(proxy, fat);
}

template <class Callback>
void TriggerBroadPhase::UpdatePairs(Callback& callback) {
    pairs_.clear();
    queries_.clear();
    for (const std::int32_t proxy : moves_)
        if (proxy != kNullProxy && callback.MayPair(proxy)) queries_.push_back(proxy);
    lastQueries_ = static_cast<int>(queries_.size());
    FindPairs();
    // A proxy buffered twice, or two touched proxies, find the same pair twice.
    std::sort(pairs_.begin(), pairs_.end());
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());
    for (const Pair& p : pairs_) callback.AddPair(At(p.a).userData, At(p.b).userData);
    FinishPairs();
}

}  // namespace engine::physics::detail
