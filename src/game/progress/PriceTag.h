#pragma once
// The price on a store button, greyed while the money does not cover it. The store still refuses
// an unaffordable purchase on its own; the tag only tells the player before the tap.

#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine::ui {
class Image;
}

class PriceTag : public engine::Cloneable<PriceTag> {
public:
    int price = 0;                                   ///< coins; the store moves it for the distance upgrade
    engine::ui::Image* face = nullptr;               ///< the button's face, greyed when unaffordable
    engine::render::Color affordableColour{1.0f};    ///< the face's own colour
    engine::render::Color unaffordableColour{0.6f};  ///< the grey it wears otherwise

    /// True when the hub's money covers `price` (false without a hub).
    bool affordable() const;

    const char* TypeName() const override { return "PriceTag"; }
    void Fields(engine::FieldVisitor& v) override;

protected:
    // LateUpdate, after every purchase and reward of the frame: the tint is never a frame behind.
    void LateUpdate() override;
};
