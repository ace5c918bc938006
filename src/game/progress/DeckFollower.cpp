/*
 * Recomputes this object's local height on every LateUpdate, letting the first active boat in list
 * order decide.
 */
#include "game/progress/DeckFollower.h"

#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

void DeckFollower::LateUpdate() {
    float height = defaultDeckHeight;
    // Stops at the shorter list, so a boat without a height entry is ignored.
    for (std::size_t i = 0; i < boats.size() && i < deckHeights.size(); ++i)
        if (boats[i] && boats[i]->activeSelf()) {
            height = deckHeights[i];
            break;
        }
    // Local x and z stay untouched.
    transform()->localPosition.y = height;
}

void DeckFollower::Fields(engine::FieldVisitor& v) {
    v.Refs("boats", boats, engine::RefShow::RemapOnly);
}
