#pragma once
// Keeps the deck group (fisher and winch) on the deck of whichever boat model the store shows.
// Checks the models' active flags once a frame after everything has moved: cheaper than a notice
// from the store, which knows nothing of what stands on its boats.

#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

class DeckFollower : public engine::Cloneable<DeckFollower> {
public:
    std::vector<engine::GameObject*> boats;  ///< the boat models by index (may be empty)
    std::vector<float> deckHeights;          ///< their deck heights above the waterline, same order
    float defaultDeckHeight = 0.0f;          ///< used while no listed model is shown (scene-set)
    const char* TypeName() const override { return "DeckFollower"; }
    void Fields(engine::FieldVisitor& v) override;

protected:
    void LateUpdate() override;
};
