#include "engine/physics/TriggerBroadPhase.h"

#include <bit>

namespace engine::physics::detail {

namespace {
// Sized for the sea: every fish may move in one step, and pairs are the few near a harpoon or bait.
constexpr std::size_t kReservedProxies = 4096;
constexpr std::size_t kReservedMoves = 4096;
constexpr std::size_t kReservedPairs = 4096;
constexpr std::size_t kReservedWide = 64;
/// At least this many look-ups into a list of at least this many entries sort the list for them.
constexpr std::size_t kSweptLookers = 16;
constexpr std::size_t kSweptEntries = 128;
}  // namespace

TriggerBroadPhase::TriggerBroadPhase() {
    // Ids run to about twice the proxies (see freeIds_).
    proxies_.reserve(kReservedProxies * 2);
    filedAt_.reserve(kReservedProxies * 2);
    freeIds_.reserve(kReservedProxies);
    moves_.reserve(kReservedMoves);
    queries_.reserve(kReservedMoves);
    lookers_.reserve(kReservedMoves);
    byLeft_.reserve(kReservedProxies);
    wide_.reserve(kReservedWide);
    pairs_.reserve(kReservedPairs);
    filed_[0].reserve(kReservedProxies);
    for (std::size_t bit = 1; bit < filed_.size(); ++bit) filed_[bit].reserve(kReservedProxies / 4);
}

std::int32_t TriggerBroadPhase::AllocateId() {
    // The tree takes a node for the proxy and then, unless the proxy becomes its root, one for the
    // new parent; a destroyed proxy gives back its own node after its parent's. So the last id
    // freed is always the next proxy's, with the parent it was freed with, and a proxy into an
    // empty tree takes the node of the one whose leaving emptied it.
    std::int32_t id;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
    } else {
        id = nextId_;
        nextId_ += liveCount_ > 0 ? 2 : 1;
    }
    ++liveCount_;
    if (static_cast<std::size_t>(id) >= proxies_.size()) {
        proxies_.resize(static_cast<std::size_t>(nextId_));
        filedAt_.resize(static_cast<std::size_t>(nextId_), Unfiled());
    }
    return id;
}

void TriggerBroadPhase::File(std::int32_t proxy) {
    Proxy& p = At(proxy);
    for (int bit = 0; bit < kCategoryCount; ++bit) {
        std::int32_t& place = filedAt_[static_cast<std::size_t>(proxy)][static_cast<std::size_t>(bit)];
        place = -1;
        if ((p.category >> bit & 1u) == 0) continue;
        std::vector<Entry>& list = filed_[static_cast<std::size_t>(bit)];
        place = static_cast<std::int32_t>(list.size());
        list.push_back({p.fat, proxy, p.category, p.mask});
        occupied_ |= 1u << bit;
    }
}

void TriggerBroadPhase::Unfile(std::int32_t proxy) {
    for (int bit = 0; bit < kCategoryCount; ++bit) {
        std::int32_t& place = filedAt_[static_cast<std::size_t>(proxy)][static_cast<std::size_t>(bit)];
        if (place < 0) continue;
        std::vector<Entry>& list = filed_[static_cast<std::size_t>(bit)];
        const Entry& last = list.back();
        filedAt_[static_cast<std::size_t>(last.proxy)][static_cast<std::size_t>(bit)] = place;
        list[static_cast<std::size_t>(place)] = last;
        list.pop_back();
        if (list.empty()) occupied_ &= ~(1u << bit);
        place = -1;
    }
}

void TriggerBroadPhase::SetFat(std::int32_t proxy, const b2AABB& fat) {
    Proxy& p = At(proxy);
    p.fat = fat;
    for (unsigned bits = p.category; bits != 0; bits &= bits - 1) {
        const auto bit = static_cast<std::size_t>(std::countr_zero(bits));
        filed_[bit][static_cast<std::size_t>(filedAt_[static_cast<std::size_t>(proxy)][bit])].box = fat;
    }
}

void TriggerBroadPhase::BufferMove(std::int32_t proxy) {
    At(proxy).buffered = true;
    moves_.push_back(proxy);
}

std::int32_t TriggerBroadPhase::CreateProxy(const b2AABB& aabb, void* userData, std::uint16_t category,
                                            std::uint16_t mask) {
    const std::int32_t id = AllocateId();
    Proxy& p = At(id);
    const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
    p.fat.lowerBound = aabb.lowerBound - r;
    p.fat.upperBound = aabb.upperBound + r;
    p.userData = userData;
    p.category = category;
    p.mask = mask;
    p.live = true;
    p.moved = true;
    File(id);
    BufferMove(id);
    return id;
}

void TriggerBroadPhase::DestroyProxy(std::int32_t proxy) {
    Proxy& p = At(proxy);
    if (!p.live) return;
    if (p.buffered) std::replace(moves_.begin(), moves_.end(), proxy, kNullProxy);
    Unfile(proxy);
    p = Proxy{};
    freeIds_.push_back(proxy);
    --liveCount_;
}

void TriggerBroadPhase::Remake(std::int32_t proxy, const b2AABB& fat) {
    SetFat(proxy, fat);
    At(proxy).moved = true;
    BufferMove(proxy);
}

void TriggerBroadPhase::TouchProxy(std::int32_t proxy) {
    BufferMove(proxy);
}

void TriggerBroadPhase::SetFilter(std::int32_t proxy, std::uint16_t category, std::uint16_t mask) {
    Proxy& p = At(proxy);
    if (p.category == category && p.mask == mask) return;
    if (p.category != category) {
        Unfile(proxy);
        p.category = category;
        p.mask = mask;
        File(proxy);
        return;
    }
    p.mask = mask;
    for (unsigned bits = p.category; bits != 0; bits &= bits - 1) {
        const auto bit = static_cast<std::size_t>(std::countr_zero(bits));
        filed_[bit][static_cast<std::size_t>(filedAt_[static_cast<std::size_t>(proxy)][bit])].mask = mask;
    }
}

void TriggerBroadPhase::Consider(std::int32_t proxy, const Proxy& q, const Entry& e, int bit) {
    // b2TestOverlap, spelt out on the packed copy.
    if (e.box.lowerBound.x > q.fat.upperBound.x || e.box.lowerBound.y > q.fat.upperBound.y ||
        q.fat.lowerBound.x > e.box.upperBound.x || q.fat.lowerBound.y > e.box.upperBound.y)
        return;
    if (e.proxy == proxy || (e.mask & q.category) == 0) return;
    // Filed under several categories this mask meets: counted under the lowest only.
    if (std::countr_zero(static_cast<unsigned>(e.category & q.mask)) != bit) return;
    // Both moved: the pair is recorded once, by the look-up of the higher id.
    if (e.proxy > proxy && At(e.proxy).moved) return;
    pairs_.push_back({std::min(proxy, e.proxy), std::max(proxy, e.proxy)});
}

void TriggerBroadPhase::FindPairs() {
    for (int bit = 0; bit < kCategoryCount; ++bit) {
        const std::vector<Entry>& list = filed_[static_cast<std::size_t>(bit)];
        if (list.empty()) continue;
        lookers_.clear();
        for (const std::int32_t proxy : queries_)
            if (At(proxy).mask >> bit & 1u) lookers_.push_back(proxy);
        if (lookers_.size() >= kSweptLookers && list.size() >= kSweptEntries) {
            Sweep(bit);
            continue;
        }
        for (const std::int32_t proxy : lookers_) {
            const Proxy& q = At(proxy);
            for (const Entry& e : list) Consider(proxy, q, e, bit);
        }
    }
}

void TriggerBroadPhase::Sweep(int bit) {
    // Many look-ups in one large list (shapes that all meet each other, moving together): the list
    // sorted by its left edges once, and each look-up walks only the entries that can reach it
    // along x. Entries far wider than the rest (a surface across the whole sea) would widen every
    // walk, so they are checked one by one instead.
    const std::vector<Entry>& list = filed_[static_cast<std::size_t>(bit)];
    float total = 0.0f;
    for (const Entry& e : list) total += e.box.upperBound.x - e.box.lowerBound.x;
    const float wide = 4.0f * total / static_cast<float>(list.size());
    byLeft_.clear();
    wide_.clear();
    float reach = 0.0f;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const float width = list[i].box.upperBound.x - list[i].box.lowerBound.x;
        if (width > wide) {
            wide_.push_back(static_cast<std::int32_t>(i));
            continue;
        }
        reach = std::max(reach, width);
        byLeft_.push_back({list[i].box.lowerBound.x, static_cast<std::int32_t>(i)});
    }
    std::sort(byLeft_.begin(), byLeft_.end(), [](const Edge& x, const Edge& y) { return x.left < y.left; });
    // A little more than the widest, so that rounding in a width never leaves out an entry.
    reach = reach * 1.0001f + 1e-4f;
    for (const std::int32_t proxy : lookers_) {
        const Proxy& q = At(proxy);
        auto it = std::lower_bound(byLeft_.begin(), byLeft_.end(), q.fat.lowerBound.x - reach,
                                   [](const Edge& e, float x) { return e.left < x; });
        for (; it != byLeft_.end() && it->left <= q.fat.upperBound.x; ++it)
            Consider(proxy, q, list[static_cast<std::size_t>(it->entry)], bit);
        for (const std::int32_t i : wide_) Consider(proxy, q, list[static_cast<std::size_t>(i)], bit);
    }
}

void TriggerBroadPhase::FinishPairs() {
    for (const std::int32_t proxy : moves_) {
        if (proxy == kNullProxy) continue;
        Proxy& p = At(proxy);
        p.moved = false;
        p.buffered = false;
    }
    moves_.clear();
}

}  // namespace engine::physics::detail
