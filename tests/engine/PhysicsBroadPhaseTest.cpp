// The trigger pass's broad phase against Box2D's own: the same operations must give the same proxy
// ids and the same pairs, each once and in order of their proxy ids (what keeps seeded runs
// replaying as recorded, however the proxies happen to be stored); a proxy the caller rules out is
// never looked up, and category filters leave out exactly the pairs they should.

#include <box2d/b2_broad_phase.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/TriggerBroadPhase.h"

namespace {

using engine::physics::detail::TriggerBroadPhase;
using PairList = std::vector<std::pair<std::intptr_t, std::intptr_t>>;

/// Records every pair as the two user data values (proxy tags); lets through every proxy whose
/// tag `allow` accepts.
struct Recorder {
    PairList pairs;
    bool (*allow)(std::intptr_t) = nullptr;
    const TriggerBroadPhase* broadPhase = nullptr;
    void AddPair(void* a, void* b) {
        pairs.emplace_back(reinterpret_cast<std::intptr_t>(a), reinterpret_cast<std::intptr_t>(b));
    }
    bool MayPair(std::int32_t proxy) const {
        return !allow || allow(reinterpret_cast<std::intptr_t>(broadPhase->UserData(proxy)));
    }
};

b2AABB Box(float x, float y, float half, float halfWidth) {
    b2AABB box;
    box.lowerBound.Set(x - halfWidth, y - half);
    box.upperBound.Set(x + halfWidth, y + half);
    return box;
}

struct Mover {
    std::int32_t ours = -1, theirs = -1;
    float x, y, vx, vy, half;
    float halfWidth = half;
    b2AABB fat{};  ///< our proxy's fat bounds as the caller keeps them, when its moves are refitted
    b2AABB Bounds() const { return Box(x, y, half, halfWidth); }
};

/// A proxy's filter, by tag: Box2D's broad phase knows none, so its pairs are filtered afterwards.
struct Filter {
    std::uint16_t category = 0x0001, mask = 0xFFFF;
};

/// Box2D's pairs of one step as ours must come: the ones the filters let through, each once, the
/// highest ids first (the pair's lower id first in it, as Box2D gives it).
PairList AsOursComes(const PairList& box2d, const std::vector<std::int32_t>& idOfTag,
                     const std::vector<Filter>& filterOfTag) {
    PairList pairs;
    for (const auto& [a, b] : box2d) {
        const Filter& fa = filterOfTag[static_cast<std::size_t>(a)];
        const Filter& fb = filterOfTag[static_cast<std::size_t>(b)];
        if ((fa.mask & fb.category) && (fb.mask & fa.category)) pairs.emplace_back(a, b);
    }
    auto id = [&](std::intptr_t tag) { return idOfTag[static_cast<std::size_t>(tag)]; };
    std::sort(pairs.begin(), pairs.end(), [&](const auto& x, const auto& y) {
        return std::pair(id(x.first), id(x.second)) > std::pair(id(y.first), id(y.second));
    });
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

/// A random filter: mostly a fish or a hunter as the game has them, now and then several
/// categories at once or a mask that leaves out what the other side meets.
Filter RandomFilter(std::mt19937& rng) {
    std::uniform_int_distribution<int> kind(0, 9);
    switch (kind(rng)) {
        case 0:
            return {0x0006, 0xFFF9};  // two categories, neither meeting the other
        case 1:
            return {0x0003, 0xFFFF};  // two categories, meeting everything
        case 2:
            return {0x0001, 0x0002};  // meets fish only
        case 3:
        case 4:
            return {0x0001, 0xFFFF};  // a hunter
        default:
            return {0x0002, 0xFFFD};  // a fish
    }
}

/// Runs the same random life (create, move, touch, destroy, reuse of ids, and with `filters` a
/// change of filter now and then) of `count` movers on both broad phases and collects each step's
/// pairs, Box2D's already as ours must come. One mover in fifty is a long strip across the field.
/// With `refitted`, our moves are refitted against the caller's copy of the fat bounds and handed
/// over after the step's other operations, as the trigger pass does.
void Replay(bool (*allow)(std::intptr_t), bool filters, std::vector<PairList>& expected,
            std::vector<PairList>& got, std::size_t count = 120, bool refitted = false) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    b2BroadPhase theirs;
    TriggerBroadPhase ours;
    Recorder theirPairs, ourPairs;
    ourPairs.allow = allow;
    ourPairs.broadPhase = &ours;
    std::vector<Mover> movers(count);
    std::intptr_t nextTag = 1;
    std::vector<std::intptr_t> tags(movers.size(), 0);
    std::vector<std::int32_t> idOfTag(1, -1);
    std::vector<Filter> filterOfTag(1);
    std::vector<std::pair<std::int32_t, b2AABB>> refits;
    for (int step = 0; step < 200; ++step) {
        refits.clear();
        for (std::size_t i = 0; i < movers.size(); ++i) {
            Mover& m = movers[i];
            if (m.ours < 0) {
                if (unit(rng) < 0.5f) continue;
                m = {-1,
                     -1,
                     unit(rng) * 40.0f,
                     unit(rng) * 40.0f,
                     unit(rng) - 0.5f,
                     unit(rng) - 0.5f,
                     0.2f + unit(rng)};
                if (i % 50 == 0) m.halfWidth = 15.0f;
                tags[i] = nextTag++;
                void* tag = reinterpret_cast<void*>(tags[i]);
                const Filter f = filters ? RandomFilter(rng) : Filter{};
                m.theirs = theirs.CreateProxy(m.Bounds(), tag);
                m.ours = ours.CreateProxy(m.Bounds(), tag, f.category, f.mask);
                ASSERT_EQ(m.ours, m.theirs) << "proxy ids follow the same tree";
                m.fat = ours.FatAABB(m.ours);
                idOfTag.push_back(m.ours);
                filterOfTag.push_back(f);
                continue;
            }
            const float roll = unit(rng);
            if (filters && roll > 0.99f) {
                // Pairs the old filter left out may now be made: the proxy is looked up again.
                const Filter f = RandomFilter(rng);
                filterOfTag[static_cast<std::size_t>(tags[i])] = f;
                ours.SetFilter(m.ours, f.category, f.mask);
                ours.TouchProxy(m.ours);
                theirs.TouchProxy(m.theirs);
            } else if (roll < 0.01f) {
                theirs.DestroyProxy(m.theirs);
                ours.DestroyProxy(m.ours);
                m.ours = m.theirs = -1;
            } else if (roll < 0.02f) {
                theirs.TouchProxy(m.theirs);
                ours.TouchProxy(m.ours);
            } else if (roll < 0.5f) {
                m.x += m.vx;
                m.y += m.vy;
                const b2Vec2 move(m.vx, m.vy);
                theirs.MoveProxy(m.theirs, m.Bounds(), move);
                if (!refitted)
                    ours.MoveProxy(m.ours, m.Bounds(), move);
                else if (TriggerBroadPhase::Refit(m.fat, m.Bounds(), move))
                    refits.emplace_back(m.ours, m.fat);
            }
        }
        for (std::size_t k = 0; k < refits.size(); ++k) {
            if (k + 2 < refits.size()) ours.PrefetchRefit(refits[k + 2].first, 0);
            if (k + 1 < refits.size()) ours.PrefetchRefit(refits[k + 1].first, 1);
            ours.Refitted(refits[k].first, refits[k].second);
        }
        if (refitted) {
            for (const Mover& m : movers) {
                if (m.ours < 0) continue;
                const b2AABB& kept = ours.FatAABB(m.ours);
                ASSERT_TRUE(m.fat.lowerBound == kept.lowerBound && m.fat.upperBound == kept.upperBound)
                    << "step " << step << ": the caller's copy of the fat bounds is the broad phase's";
            }
        }
        theirPairs.pairs.clear();
        ourPairs.pairs.clear();
        theirs.UpdatePairs(&theirPairs);
        ours.UpdatePairs(ourPairs);
        expected.push_back(AsOursComes(theirPairs.pairs, idOfTag, filterOfTag));
        got.push_back(ourPairs.pairs);
    }
}

TEST(PhysicsBroadPhase, GivesBox2dsPairsOnceEachInProxyIdOrder) {
    // The crowded field has look-ups enough to be answered by the list's left edges.
    struct Case {
        bool filters;
        int count;
        bool refitted;
    };
    for (const Case& c : {Case{false, 120, false}, Case{true, 120, false}, Case{false, 400, false},
                          Case{true, 120, true}, Case{false, 400, true}}) {
        SCOPED_TRACE(std::string(c.filters ? "with category filters" : "every proxy meets every other") +
                     ", " + std::to_string(c.count) + " movers" +
                     (c.refitted ? ", refitted after the moves" : ""));
        std::vector<PairList> expected, got;
        Replay(nullptr, c.filters, expected, got, static_cast<std::size_t>(c.count), c.refitted);
        std::size_t total = 0;
        for (std::size_t step = 0; step < expected.size(); ++step) {
            ASSERT_EQ(got[step], expected[step]) << "step " << step;
            total += expected[step].size();
        }
        EXPECT_GT(total, 500u) << "the proxies met often enough to mean something";
    }
}

TEST(PhysicsBroadPhase, AProxyRuledOutIsNotLookedUpAndTheRestKeepTheirOrder) {
    // Even tags may pair, odd ones are ruled out: every pair left must come from an even proxy's
    // look-up, in the order Box2D found it in, and a pair between two odd proxies never appears.
    bool (*even)(std::intptr_t) = [](std::intptr_t tag) { return tag % 2 == 0; };
    std::vector<PairList> expected, got;
    Replay(even, false, expected, got);
    for (std::size_t step = 0; step < expected.size(); ++step) {
        std::size_t k = 0;
        for (const auto& pair : got[step]) {
            EXPECT_TRUE(even(pair.first) || even(pair.second)) << "step " << step;
            while (k < expected[step].size() && expected[step][k] != pair) ++k;
            ASSERT_LT(k, expected[step].size())
                << "step " << step << ": a pair Box2D did not find, or out of id order";
        }
    }
}

}  // namespace

namespace {

TEST(PhysicsBroadPhase, RefitMakesTheTreesFatBoundsForEveryKindOfMove) {
    // Each move from the same start, against b2DynamicTree::MoveProxy: motion along each axis
    // either way, none at all (both zeros), a move inside the bounds, one that leaves them, a
    // shape that slowed down inside bounds grown for a fast one, and bounds at negative zero.
    struct Case {
        const char* name;
        b2AABB start, to;
        b2Vec2 move;
    };
    const b2AABB unit = Box(0.0f, 0.0f, 0.5f, 0.5f);
    const Case cases[] = {
        {"still", unit, unit, b2Vec2(0.0f, 0.0f)},
        {"still, negative zero motion", unit, unit, b2Vec2(-0.0f, -0.0f)},
        {"a little right and up, inside", unit, Box(0.01f, 0.02f, 0.5f, 0.5f), b2Vec2(0.01f, 0.02f)},
        {"left and down, out", unit, Box(-0.3f, -0.4f, 0.5f, 0.5f), b2Vec2(-0.3f, -0.4f)},
        {"right and down, out", unit, Box(0.3f, -0.4f, 0.5f, 0.5f), b2Vec2(0.3f, -0.4f)},
        {"left and up, out", unit, Box(-0.3f, 0.4f, 0.5f, 0.5f), b2Vec2(-0.3f, 0.4f)},
        {"fast, then slow inside", Box(0.0f, 0.0f, 0.5f, 0.5f), Box(0.001f, 0.0f, 0.5f, 0.5f),
         b2Vec2(0.001f, 0.0f)},
        {"at negative zero", Box(-0.0f, -0.0f, 0.0f, 0.0f), Box(-0.0f, -0.0f, 0.0f, 0.0f),
         b2Vec2(-0.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b2DynamicTree tree;
        const std::int32_t id = tree.CreateProxy(c.start, nullptr);
        if (std::string(c.name).starts_with("fast")) {
            // Bounds grown far ahead by a fast move first, which the slow one then finds too large.
            tree.MoveProxy(id, Box(1.0f, 0.0f, 0.5f, 0.5f), b2Vec2(1.0f, 0.0f));
            tree.MoveProxy(id, c.start, b2Vec2(-1.0f, 0.0f));
        }
        b2AABB fat = tree.GetFatAABB(id);
        const bool theirs = tree.MoveProxy(id, c.to, c.move);
        const bool ours = TriggerBroadPhase::Refit(fat, c.to, c.move);
        EXPECT_EQ(ours, theirs);
        const b2AABB& want = tree.GetFatAABB(id);
        const float got[4] = {fat.lowerBound.x, fat.lowerBound.y, fat.upperBound.x, fat.upperBound.y};
        const float expected[4] = {want.lowerBound.x, want.lowerBound.y, want.upperBound.x,
                                   want.upperBound.y};
        EXPECT_EQ(0, std::memcmp(got, expected, sizeof got)) << "the same bits, corner by corner";
    }
}

}  // namespace
