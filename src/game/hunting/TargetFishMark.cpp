/*
 * Places a small set of reused marks over swimming fish of the player's target species. The pool's
 * fish are gathered once into a list grouped by species, so each frame walks only the target's
 * range instead of the whole scene. Every LateUpdate hands out marks from the front of the list,
 * and HideFrom switches off the rest, including those left from the frame before. Until the hub,
 * player, camera and pool are ready, no mark shows.
 */
#include "game/hunting/TargetFishMark.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/core/OP.h"
#include "game/hub/GameManager.h"
#include "game/hunting/Fish.h"
#include "game/progress/Player.h"

void TargetFishMark::CollectPool() {
    if (collected_) return;
    const engine::Scene* scene = gameObject()->scene();
    if (!scene) return;
    // The templates keep their own object hidden for good; only the pool's copies swim.
    auto speciesOf = [](engine::Component* c) -> int {
        // The cast gives null for components that are not fish, and -1 then keeps them out of both
        // passes.
        const auto* fish = dynamic_cast<Fish*>(c);
        if (!fish || fish->FishNum < 0 || fish->FishNum >= FishData::kSpeciesCount) return -1;
        return fish->FishNum;
    };
    std::array<std::size_t, FishData::kSpeciesCount> count{};
    for (engine::Component* c : scene->components())
        if (const int n = speciesOf(c); n >= 0) ++count[static_cast<std::size_t>(n)];
    // Running totals turn counts into ranges: counts 2, 0, 3 give starts 0, 2, 2, 5, so the
    // species with no fish gets an empty range.
    first_[0] = 0;
    for (std::size_t n = 0; n < count.size(); ++n) first_[n + 1] = first_[n] + count[n];
    fish_.assign(first_.back(), nullptr);
    // Write positions, one per species, starting at its range. The second walk must accept exactly
    // the fish the first one counted, or a species would write into its neighbour's range.
    std::array<std::size_t, FishData::kSpeciesCount> next{};
    for (std::size_t n = 0; n < next.size(); ++n) next[n] = first_[n];
    for (engine::Component* c : scene->components())
        if (const int n = speciesOf(c); n >= 0)
            fish_[next[static_cast<std::size_t>(n)]++] = dynamic_cast<Fish*>(c);
    // Set only after a full gathering, so a call made without a scene can be repeated.
    collected_ = true;
}

void TargetFishMark::LateUpdate() {
    shown_ = 0;
    const GameManager* gm = GameManager::instance;
    if (!gm || !gm->playerClass || !view || marks.empty()) return HideFrom(0);
    if (!collected_) {
        // The pool copies its fish at start-up; until then there is nothing to mark.
        if (!gm->Op || !gm->Op->built()) return HideFrom(0);
        CollectPool();
    }
    const int target = gm->playerClass->CurrentTargetFishNum;
    if (target < 0 || target >= FishData::kSpeciesCount) return HideFrom(0);

    const engine::render::CameraView cam = view->View();
    const engine::Screen& screen = engine().screen;
    // The factor is two pi, turning bobs into radians; all marks share this one phase.
    const float bob = bobUnits * std::sin(static_cast<float>(engine().time.time) * bobPerSecond * 6.2831853f);
    std::size_t used = 0;
    const auto t = static_cast<std::size_t>(target);
    for (std::size_t i = first_[t]; i < first_[t + 1]; ++i) {
        const Fish* fish = fish_[i];
        // Fish are taken in list order, so when marks run out the later ones go without, however
        // near they are.
        if (used >= marks.size()) break;
        if (!fish->isMove || !fish->gameObject()->activeInHierarchy()) continue;
        const glm::vec3 at = fish->transform()->position();
        if (!cam.InFront(at.z)) continue;
        const glm::vec2 ref = cam.WorldToReference(at);
        // With the default 40-unit edge, a fish at x = 39 is skipped and one at x = 40 may be
        // marked.
        if (ref.x < edgeUnits || ref.y < edgeUnits || ref.x > screen.width - edgeUnits ||
            ref.y > screen.height - edgeUnits)
            continue;
        engine::GameObject* mark = marks[used++];
        if (!mark) continue;
        // By default a level-3 fish gets 0.9 + 0.35 * 2 = 1.6 units; levels 1 and below get 0.9.
        const float over =
            heightOverFish + heightPerLevel * static_cast<float>(std::max(0, fish->FishLv - 1));
        mark->transform()->SetPosition(at + glm::vec3(0.0f, over + bob, 0.0f));
        if (!mark->activeSelf()) mark->SetActive(true);
    }
    shown_ = static_cast<int>(used);
    HideFrom(used);
}

void TargetFishMark::HideFrom(std::size_t first) {
    for (std::size_t i = first; i < marks.size(); ++i)
        if (marks[i] && marks[i]->activeSelf()) marks[i]->SetActive(false);
}

void TargetFishMark::Fields(engine::FieldVisitor& v) {
    v.Computed("shown", [&] { return shown_; });
    v.Ref("view", view, engine::RefShow::RemapOnly);
    v.Refs("mark", marks, engine::RefShow::RemapOnly);
}
