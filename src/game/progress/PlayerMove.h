#pragma once
// Moves the boat left and right with a one-axis stick on the move area: a touch shows the stick
// where the finger went down, dragging sideways drives the boat that way at the equipped boat's
// fixed speed, and lifting the finger stops it. Only the sign of the drag counts: no acceleration,
// no easing. The boat stays between x = 0 and x = 250 (world units, shown on the meter as metres);
// the bound is tested before each step, so it can end up to one frame's travel past it.
//
// One gesture drives at a time: a touch down while the drive runs finishes the running drive first
// (never a second routine stepping the boat twice as fast).

#include <glm/glm.hpp>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class GameObject;
namespace ui {
class RectTransform;
}
}  // namespace engine

class PlayerMove : public engine::Cloneable<PlayerMove>,
                   public engine::ui::IPointerDownHandler,
                   public engine::ui::IDragHandler,
                   public engine::ui::IPointerUpHandler {
public:
    /// World x the boat drives between.
    static constexpr float kLeftBound = 0.0f;
    static constexpr float kRightBound = 250.0f;
    /// The knob's travel as a share of the stick base's width.
    static constexpr float kKnobTravel = 0.4f;
    /// The wake's rotation (degrees) while driving right and left.
    static constexpr glm::vec3 kWakeRight{-40.0f, -90.0f, 0.0f};
    static constexpr glm::vec3 kWakeLeft{-40.0f, 90.0f, 0.0f};

    engine::GameObject* player = nullptr;        ///< what moves: the boat-and-player object (scene-set)
    engine::GameObject* boat = nullptr;          ///< the boat model, mirrored to face the drive (scene-set)
    engine::ui::RectTransform* dirUI = nullptr;  ///< the stick's base, shown at the touch (scene-set)
    engine::ui::RectTransform* currentDirUI = nullptr;  ///< the knob, placed by local position (scene-set)
    /// The wake behind the boat (scene-set): turned to the drive, and shown only while a step moves
    /// the boat, so a boat at rest or held at a bound leaves none.
    engine::GameObject* moveParticle = nullptr;
    float radius = 0.0f;       ///< knob travel, reference units: kKnobTravel x dirUI's width
    float currentPosX = 0.0f;  ///< knob offset; its sign is the drive (+ right, - left, 0 none)
    glm::vec3 startPos{0.0f};  ///< where the touch went down, reference units

    void OnPointerDown(const engine::ui::PointerEventData& data) override;
    void OnDrag(const engine::ui::PointerEventData& data) override;
    void OnPointerUp(const engine::ui::PointerEventData& data) override;

    /// The drive: once per frame until stopped, steps the boat at the speed read when it began.
    engine::Routine Move();
    /// True while a drive routine runs.
    bool driving() const { return driving_; }

    const char* TypeName() const override { return "PlayerMove"; }
    void Fields(engine::FieldVisitor& v) override;

protected:
    void Start() override;
    /// Switched off mid-drive (the screens take the move area away): the engine has stopped the
    /// routine; the stick goes away with it.
    void OnDisable() override;

private:
    /// Stops the drive, hides the stick, centres the knob and brings the main interface back.
    void EndGesture();

    engine::RoutineHandle move_;
    bool driving_ = false;
};
