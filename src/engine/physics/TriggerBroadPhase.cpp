#include "engine/physics/TriggerBroadPhase.h"

#include <box2d/b2_common.h>

#include <bit>

namespace engine::physics::detail {

namespace {
// Sized for the sea: every fish may move in one step, and pairs are the few near a harpoon or bait.
constexpr std::size_t kReservedProxies = 4096;
constexpr std::size_t kReservedMoves = 4096;
constexpr std::size_t kReservedPairs = 1024;
}  // namespace

TriggerBroadPhase::TriggerBroadPhase() {
    // Ids run to about twice the proxies (see freeIds_).
    proxies_.reserve(kReservedProxies * 2);
    freeIds_.reserve(kReservedProxies);
    moves_.reserve(kReservedMoves);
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
    if (static_cast<std::size_t>(id) >= proxies_.size()) proxies_.resize(static_cast<std::size_t>(nextId_));
    return id;
}

void TriggerBroadPhase::File(std::int32_t proxy) {
    Proxy& p = At(proxy);
    for (int bit = 0; bit < kCategoryCount; ++bit) {
        std::int32_t& place = p.filedAt[static_cast<std::size_t>(bit)];
        place = -1;
        if ((p.category >> bit & 1u) == 0) continue;
        std::vector<Entry>& list = filed_[static_cast<std::size_t>(bit)];
        place = static_cast<std::int32_t>(list.size());
        list.push_back({p.fat, proxy, p.category, p.mask});
    }
}

void TriggerBroadPhase::Unfile(std::int32_t proxy) {
    Proxy& p = At(proxy);
    for (int bit = 0; bit < kCategoryCount; ++bit) {
        std::int32_t& place = p.filedAt[static_cast<std::size_t>(bit)];
        if (place < 0) continue;
        std::vector<Entry>& list = filed_[static_cast<std::size_t>(bit)];
        const Entry& last = list.back();
        At(last.proxy).filedAt[static_cast<std::size_t>(bit)] = place;
        list[static_cast<std::size_t>(place)] = last;
        list.pop_back();
        place = -1;
    }
}

void TriggerBroadPhase::SetFat(std::int32_t proxy, const b2AABB& fat) {
    Proxy& p = At(proxy);
    p.fat = fat;
    for (int bit = 0; bit < kCategoryCount; ++bit) {
        const std::int32_t place = p.filedAt[static_cast<std::size_t>(bit)];
        if (place >= 0) filed_[static_cast<std::size_t>(bit)][static_cast<std::size_t>(place)].box = fat;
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

void TriggerBroadPhase::MoveProxy(std::int32_t proxy, const b2AABB& aabb, const b2Vec2& displacement) {
    // b2DynamicTree::MoveProxy's rule, so that the same moves count as leaving the bounds.
    const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
    b2AABB fat;
    fat.lowerBound = aabb.lowerBound - r;
    fat.upperBound = aabb.upperBound + r;
    const b2Vec2 d = b2_aabbMultiplier * displacement;
    if (d.x < 0.0f)
        fat.lowerBound.x += d.x;
    else
        fat.upperBound.x += d.x;
    if (d.y < 0.0f)
        fat.lowerBound.y += d.y;
    else
        fat.upperBound.y += d.y;
    Proxy& p = At(proxy);
    if (p.fat.Contains(aabb)) {
        // Still inside; re-made only when the old bounds have grown too large for the motion
        // (a fast shape that has slowed down).
        b2AABB huge;
        huge.lowerBound = fat.lowerBound - 4.0f * r;
        huge.upperBound = fat.upperBound + 4.0f * r;
        if (huge.Contains(p.fat)) return;
    }
    SetFat(proxy, fat);
    p.moved = true;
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
    for (int bit = 0; bit < kCategoryCount; ++bit) {
        const std::int32_t place = p.filedAt[static_cast<std::size_t>(bit)];
        if (place >= 0) filed_[static_cast<std::size_t>(bit)][static_cast<std::size_t>(place)].mask = mask;
    }
}

void TriggerBroadPhase::Query(std::int32_t proxy) {
    const Proxy& q = At(proxy);
    const b2AABB box = q.fat;
    for (unsigned bits = q.mask; bits != 0; bits &= bits - 1) {
        const int bit = std::countr_zero(bits);
        for (const Entry& e : filed_[static_cast<std::size_t>(bit)]) {
            // b2TestOverlap, spelt out on the packed copy.
            if (e.box.lowerBound.x > box.upperBound.x || e.box.lowerBound.y > box.upperBound.y ||
                box.lowerBound.x > e.box.upperBound.x || box.lowerBound.y > e.box.upperBound.y)
                continue;
            if (e.proxy == proxy || (e.mask & q.category) == 0) continue;
            // Filed under several categories this mask meets: counted under the lowest only.
            if (std::countr_zero(static_cast<unsigned>(e.category & q.mask)) != bit) continue;
            // Both moved: the pair is recorded once, by the look-up of the higher id.
            if (e.proxy > proxy && At(e.proxy).moved) continue;
            pairs_.push_back({std::min(proxy, e.proxy), std::max(proxy, e.proxy)});
        }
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
