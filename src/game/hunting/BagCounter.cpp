/*
 * Each late update polls the hub for the player and the controller's phase, shows or hides the
 * pill, then rewrites the text and full mark if the count or limit changed. It keeps no state
 * beyond the last pair written.
 */
#include "game/hunting/BagCounter.h"

#include <cstdio>

#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/hub/GameManager.h"
#include "game/hunting/Controller.h"
#include "game/progress/Player.h"

namespace {

/// Whether the harpoon is on a shot whose bag is worth reading: from the aim until the catch shows.
bool OnAShot(const GameManager& gm) {
    if (!gm.controller || gm.IsBait) return false;
    switch (gm.controller->phase()) {
        case Controller::Phase::Aiming:
        case Controller::Phase::Flying:
        case Controller::Phase::Hanging:
        case Controller::Phase::Returning:
            return true;
        default:
            return false;
    }
}

}  // namespace

void BagCounter::Format(int caught, int limit, char* out, std::size_t size) {
    // With a limit of 2, a count of 1 gives "1 / 2" and 2 gives "FULL"; a limit of 0 gives "0 /
    // 0".
    if (limit > 0 && caught >= limit)
        std::snprintf(out, size, "FULL");
    else
        std::snprintf(out, size, "%d / %d", caught, limit);
}

void BagCounter::LateUpdate() {
    const GameManager* gm = GameManager::instance;
    const Player* player = gm ? gm->playerClass : nullptr;
    const bool show = player && OnAShot(*gm);
    if (pill && pill->activeSelf() != show) pill->SetActive(show);
    if (!show) return;
    const int caught = player->currentFishCount, limit = player->FishLimitCount;
    // The pair survives hiding, so a reopened pill still carries the right text. Both start at -1,
    // so a first count of 0 is written.
    if (caught == shownCaught_ && limit == shownLimit_) return;  // written only when it changes
    shownCaught_ = caught;
    shownLimit_ = limit;
    char text[32];
    Format(caught, limit, text, sizeof text);
    if (countText) countText->SetText(text);
    if (fullMark) fullMark->SetActive(limit > 0 && caught >= limit);
}

void BagCounter::Fields(engine::FieldVisitor& v) {
    // Reads the pill's own active flag, and false without a pill.
    v.Computed("shown", [&] { return pill && pill->activeSelf(); });
    v.Ref("bagPill", pill);
    v.Ref("bagText", countText);
    v.Ref("bagFullMark", fullMark);
}
