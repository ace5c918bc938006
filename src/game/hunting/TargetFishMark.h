#pragma once
// A mark over each target fish that swims on screen, so a player who has seen the target card
// finds the fish in the sea: a few marks made with the scene, each bobbing over one fish of the
// target species that is swimming (not caught) and inside the camera's view. Fish beyond the
// marks' number go unmarked; the marks follow the fish each frame after they have moved.

#include <array>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/FishData.h"

class Fish;
namespace engine {
class GameObject;
namespace render {
class Camera;
}
}  // namespace engine

class TargetFishMark : public engine::Cloneable<TargetFishMark> {
public:
    engine::render::Camera* view = nullptr;  ///< scene-set: the camera whose view counts as on screen
    std::vector<engine::GameObject*> marks;  ///< scene-set: the marks, hidden until used
    float heightOverFish = 0.9f;             ///< world units over a level-1 fish's centre
    float heightPerLevel = 0.35f;            ///< and this much more per level above it (bigger fish)
    float bobUnits = 0.15f;                  ///< how far a mark bobs up and down
    float bobPerSecond = 1.5f;               ///< bobs per second
    float edgeUnits = 40.0f;                 ///< reference units inside the canvas's edge a fish must be

    /// Marks shown this frame.
    int shownCount() const { return shown_; }
    /// Gathers the pool's fish by species. The hub calls it as soon as the pool has made them, so
    /// the list is sized before the first frame; a mark the hub did not reach gathers them at its
    /// first frame after the pool is built instead. Once only: the pool never grows.
    void CollectPool();

    const char* TypeName() const override { return "TargetFishMark"; }
    void Fields(engine::FieldVisitor& v) override;

protected:
    void LateUpdate() override;

private:
    void HideFrom(std::size_t first);

    // The pool's fish in one list grouped by species: species n is [first_[n], first_[n + 1]).
    // One block, sized by a first count, rather than a list per species grown fish by fish.
    std::vector<Fish*> fish_;
    std::array<std::size_t, FishData::kSpeciesCount + 1> first_{};
    bool collected_ = false;
    int shown_ = 0;
};
