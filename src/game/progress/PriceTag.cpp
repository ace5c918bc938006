/*
 * Tints a button's face each LateUpdate by comparing the hub's current balance with price; a
 * balance exactly equal to the price counts as affordable.
 */
#include "game/progress/PriceTag.h"

#include "engine/scene/Fields.h"
#include "engine/ui/Image.h"
#include "game/hub/GameManager.h"

bool PriceTag::affordable() const {
    const GameManager* gm = GameManager::instance;
    return gm && gm->Money >= price;
}

void PriceTag::LateUpdate() {
    if (face) face->color = affordable() ? affordableColour : unaffordableColour;
}

void PriceTag::Fields(engine::FieldVisitor& v) {
    v.Field("price", price);
    v.Computed("affordable", [&] { return affordable(); });
    v.Ref("face", face);
}
