// Filling the sea and topping it up. Fish live in depth bands by level, the deeper the fewer; the
// first population is placed at start-up and every 100 s of real time each level is brought back
// to its cap. The lone level-6 fish joins only once the player's target is the last species.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Saturating.h"
#include "game/core/DepthBands.h"
#include "game/core/FishData.h"
#include "game/core/OP.h"
#include "game/hub/GameManager.h"
#include "game/hunting/Fish.h"

namespace {

// The bands (world y) per level are in DepthBands.h. Level 1 starts closer to the boat than it
// respawns (kNearBand: the tutorial fish and the first 100 of level 1).
/// Live fish the respawn keeps per level 1..5; level 6 is one fish behind the target gate.
constexpr int kCaps[5] = {200, 70, 50, 20, 10};
constexpr int kFirstPopulation[5] = {200, 70, 50, 20, 10};  // level 1: 100 near + 100 in its band
constexpr float kRespawnSeconds = 100.0f;                   // real time
/// The target gate opens when the target is the last species.
constexpr int kGateTarget = FishData::kSpeciesCount - 1;

/// The live counter of `lv` (1..6), or nullptr for any other level.
int* LiveCounter(GameManager& gm, int lv) {
    switch (lv) {
        case 1:
            return &gm.currentFishLv1Count;
        case 2:
            return &gm.currentFishLv2Count;
        case 3:
            return &gm.currentFishLv3Count;
        case 4:
            return &gm.currentFishLv4Count;
        case 5:
            return &gm.currentFishLv5Count;
        case 6:
            return &gm.currentFishLv6Count;
        default:
            return nullptr;
    }
}

bool TargetGateOpen(const GameManager& gm) {
    return Fish::CurrentTargetFishNum(gm) >= kGateTarget;
}

/// Hands out one fish of species queue `index` of level `lv` at (x, y) and counts it live. A fish the
/// pool could not give (its queue was empty, logged there) is not counted.
void HandOut(GameManager& gm, int lv, int index, float x, float y) {
    const std::vector<OP::Queue*>* list = gm.Op ? gm.Op->LevelQueues(lv) : nullptr;
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size()) return;
    if (!gm.Op->DequeueObject(*(*list)[static_cast<std::size_t>(index)], glm::vec3(x, y, 0.0f))) return;
    if (int* counter = LiveCounter(gm, lv)) ++*counter;
}

/// One fish of level `lv` at a random species, x and y in `band`, drawn in that order.
void PlaceFish(GameManager& gm, int lv, DepthBand band) {
    const std::vector<OP::Queue*>* list = gm.Op ? gm.Op->LevelQueues(lv) : nullptr;
    if (!list || list->empty()) return;
    engine::Random& random = gm.engine().random;
    const int index = random.Range(0, static_cast<int>(list->size()));
    const float x = random.Range(Fish::kSeaMinX, Fish::kSeaMaxX);
    const float y = random.Range(band.bottom, band.top);
    HandOut(gm, lv, index, x, y);
}

}  // namespace

void GameManager::TutorialFish() {
    // Three fish of each of the first three level-1 species, a few units from the boat.
    struct Group {
        int index, xTop;  ///< species index in level 1; x is a whole number in 0..xTop-1
    };
    constexpr Group kGroups[] = {{0, 5}, {1, 10}, {2, 10}};
    engine::Random& random = engine().random;
    for (const Group& g : kGroups)
        for (int i = 0; i < 3; ++i) {
            const float x = static_cast<float>(random.Range(0, g.xTop));
            const float y = random.Range(kNearBand.bottom, kNearBand.top);
            HandOut(*this, 1, g.index, x, y);
        }
}

void GameManager::CreateFish() {
    if (!Op) {
        log().Warning("GameManager.CreateFish: no pool in the scene; the sea stays empty");
        return;
    }
    TutorialFish();
    for (int i = 0; i < kFirstPopulation[0] / 2; ++i) PlaceFish(*this, 1, kNearBand);
    for (int i = 0; i < kFirstPopulation[0] / 2; ++i) PlaceFish(*this, 1, LevelBand(1));
    for (int lv = 2; lv <= 5; ++lv)
        for (int i = 0; i < kFirstPopulation[lv - 1]; ++i) PlaceFish(*this, lv, LevelBand(lv));
    if (TargetGateOpen(*this)) PlaceFish(*this, 6, LevelBand(6));
}

engine::Routine GameManager::Respawn() {
    for (int lv = 1; lv <= 5; ++lv) {
        // A counter below zero would be a give-back counted twice; never place more than a cap.
        const int live = std::max(0, *LiveCounter(*this, lv));
        const int missing = kCaps[lv - 1] - live;
        for (int i = 0; i < missing; ++i) PlaceFish(*this, lv, LevelBand(lv));
    }
    if (currentFishLv6Count <= 0 && TargetGateOpen(*this)) PlaceFish(*this, 6, LevelBand(6));
    co_await engine::WaitRealSeconds{kRespawnSeconds};
    // A fresh routine for every pass, so that one pass is one routine from start to end.
    StartRoutine(Respawn());
}

void GameManager::CurrentFishCount(int lv, int count) {
    int* counter = LiveCounter(*this, lv);
    if (!counter) return;
    *counter = engine::SaturatingAdd(*counter, count);
}
