/*
 * Cross-checks the running game's money, pool copies and live counters, and reports disagreements
 * as text. Begin stores a baseline of opening money and objects per pool key; Check recounts with
 * the same helper and compares. Begin has to run once the scene is built, or the baseline lacks
 * the pool's copies. The manager comes from a global instance but the saved money and objects from
 * the engine passed in, so both must belong to the same session.
 */
#include "Invariants.h"

#include <string_view>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/core/FishData.h"
#include "game/core/OP.h"
#include "game/core/SavedProgress.h"
#include "game/hub/GameManager.h"
#include "game/progress/Player.h"

namespace harness {

namespace {

/// Every queue of the pool with its key: the species first, then the other kinds.
std::vector<const OP::Queue*> AllQueues(const OP& pool) {
    // The pointers refer into the pool and own nothing. A queue missing from this list is skipped
    // by the baseline and the check alike.
    std::vector<const OP::Queue*> all;
    for (const OP::Queue& q : pool.FishQueues) all.push_back(&q);
    for (const OP::Queue* q : {&pool.FishImg_Queue, &pool.TimeAttackFishImg_Queue, &pool.huntParticle_Queue,
                               &pool.targetParticle_Queue, &pool.Bait_Lv2_Queue, &pool.Bait_Lv3_Queue,
                               &pool.Bait_Lv4_Queue, &pool.Bait_Lv5_Queue})
        all.push_back(q);
    return all;
}

/// Level of a species key "FISH_LV<n>_<nnn>", or 0 for any other key.
int LevelOfKey(std::string_view key) {
    constexpr std::string_view kPrefix = "FISH_LV";
    // The size test guards the read of the character after the prefix. "FISH_LV3_012" gives '3' -
    // '0' = 3. The result indexes an array of kMaxLevel + 1 entries, so the accepted digits must
    // not go beyond kMaxLevel.
    if (key.substr(0, kPrefix.size()) != kPrefix || key.size() <= kPrefix.size()) return 0;
    const char c = key[kPrefix.size()];
    return c >= '1' && c <= '6' ? c - '0' : 0;
}

struct KeyCount {
    int total = 0;
    int active = 0;
};

// The map's keys are views that don't own their text, which is why Begin copies them into strings
// before keeping them.
std::unordered_map<std::string_view, KeyCount> CountByName(engine::Engine& e, const OP& pool) {
    std::unordered_map<std::string_view, KeyCount> counts;
    // Gives each pool key an entry at zero, so scene objects with other names can be skipped below
    // and Check's lookup with at() finds every key even when no object is left.
    for (const OP::Queue* q : AllQueues(pool)) counts[q->key()];
    for (const auto& obj : e.scene()->objects()) {
        auto it = counts.find(obj->name);
        if (it == counts.end()) continue;
        ++it->second.total;
        // Tests the object's own flag, not its parents', so a copy under a hidden parent still
        // counts as out.
        if (obj->activeSelf()) ++it->second.active;
    }
    return counts;
}

}  // namespace

void Invariants::Begin(engine::Engine& e, std::int64_t openingMoney) {
    openingMoney_ = openingMoney;
    // Cleared before the early return, so a second Begin never keeps an older baseline.
    copies_.clear();
    const GameManager* gm = GameManager::instance;
    if (!gm || !gm->Op) return;
    for (const auto& [key, count] : CountByName(e, *gm->Op)) copies_[std::string(key)] = count.total;
}

int Invariants::Check(engine::Engine& e, std::vector<std::string>& failures) const {
    // The caller's list may already hold lines from earlier checks; only the growth is returned.
    const std::size_t before = failures.size();
    auto fail = [&](const std::string& line) { failures.push_back(line); };
    const GameManager* gm = GameManager::instance;
    if (!gm || !gm->Op) {
        fail("no game manager or pool in the scene");
        return static_cast<int>(failures.size() - before);
    }

    // Money: shown, saved and booked agree.
    const int saved = e.prefs.GetInt(game::save::kMoney, game::save::kMoneyDefault);
    // With 500 at the start, 300 paid in and 100 spent, the books give 700. Money is compared with
    // the saved and the booked value separately, so the lines show which one disagrees.
    const std::int64_t booked = openingMoney_ + gm->ledgerPaidIn - gm->ledgerSpent;
    if (gm->Money != saved)
        fail("money " + std::to_string(gm->Money) + " but the store holds " + std::to_string(saved));
    if (gm->Money != booked)
        fail("money " + std::to_string(gm->Money) + " but payouts minus spending give " +
             std::to_string(booked));
    if (gm->ledgerNegativePayouts > 0)
        fail(std::to_string(gm->ledgerNegativePayouts) + " payouts of a negative amount");

    // The pool: every copy is either idle in its queue or out, and none was made or lost.
    const auto counts = CountByName(e, *gm->Op);
    // Slot 0 is unused here and in the counters below, so a level serves directly as the index.
    int liveByLevel[FishData::kMaxLevel + 1] = {};
    for (const OP::Queue* q : AllQueues(*gm->Op)) {
        const KeyCount& c = counts.at(q->key());
        const auto made = copies_.find(q->key());
        // A key absent from the baseline counts as zero copies, so any object found under it is
        // reported.
        const int copies = made == copies_.end() ? 0 : made->second;
        if (c.total != copies)
            fail(q->key() + ": " + std::to_string(c.total) + " objects, " + std::to_string(copies) +
                 " were made");
        // With 10 copies, 7 idle and 3 out balance; 7 idle and 2 out mean one is neither queued
        // nor active.
        if (q->Count() + c.active != copies)
            fail(q->key() + ": idle " + std::to_string(q->Count()) + " + out " + std::to_string(c.active) +
                 " != copies " + std::to_string(copies));
        if (q->Count() < 0) fail(q->key() + ": idle count " + std::to_string(q->Count()));
        // The sum above can balance by accident, when one queued copy is active and another
        // outside the queue is inactive, so each idle entry is tested as well.
        for (int i = 0; i < q->Count(); ++i)
            if (const engine::GameObject* idle = q->At(i); idle && idle->activeSelf())
                fail(q->key() + ": an idle copy is active");
        // Added up because several species can share a level; keys that are not fish give 0 and
        // are left out.
        if (const int lv = LevelOfKey(q->key()); lv > 0) liveByLevel[lv] += c.active;
    }

    // The hub's live counters against the fish that are out, by the level they were placed under.
    const int counters[FishData::kMaxLevel + 1] = {0,
                                                   gm->currentFishLv1Count,
                                                   gm->currentFishLv2Count,
                                                   gm->currentFishLv3Count,
                                                   gm->currentFishLv4Count,
                                                   gm->currentFishLv5Count,
                                                   gm->currentFishLv6Count};
    for (int lv = 1; lv <= FishData::kMaxLevel; ++lv)
        if (counters[lv] != liveByLevel[lv])
            fail("level " + std::to_string(lv) + " counter " + std::to_string(counters[lv]) + " but " +
                 std::to_string(liveByLevel[lv]) + " fish are out");

    // Nothing negative.
    auto nonNegative = [&](const char* what, std::int64_t v) {
        if (v < 0) fail(std::string(what) + " is " + std::to_string(v));
    };
    nonNegative("Money", gm->Money);
    nonNegative("the saved MONEY", saved);
    nonNegative("TACount", static_cast<std::int64_t>(gm->TACount));
    for (int lv = 1; lv <= FishData::kMaxLevel; ++lv) nonNegative("a level counter", counters[lv]);
    // Without a player these three values are skipped and no failure is recorded.
    if (const ::Player* player = gm->playerClass) {
        nonNegative("Player.GetFishMoney", player->GetFishMoney);
        nonNegative("Player.currentFishCount", player->currentFishCount);
        nonNegative("Player.CurrentTargetFishNum", player->CurrentTargetFishNum);
    }
    return static_cast<int>(failures.size() - before);
}

}  // namespace harness
