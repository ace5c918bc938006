#pragma once
// Turns the player's touch into a harpoon shot. A touch that goes down on the aiming area lifts the
// harpoon into its aiming pose, switches to the hunt-ready view and charges the shot's distance;
// dragging sideways aims within 30 degrees either way; dragging far up arms a cancel; lifting the
// finger fires or cancels. A fired harpoon flies on its rope in a straight line, catching fish on
// the way; at the end it hangs on the rope until the retrieve button snaps it back to the boat and
// the catch is shown. With a bait equipped the same shot carries the bait out instead, and the
// retrieve button lets the bait go where the harpoon is.
//
// Only a gesture whose touch down was accepted can aim, fire or cancel: a drag or a touch up that
// follows a refused touch down is ignored, so stray input never turns or recalls a harpoon that is
// flying, hanging or on its way back.

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class GameObject;
namespace animation {
class Animator;
}
namespace physics {
class Rigidbody;
}
namespace render {
class LineRenderer;
class Picture;
}  // namespace render
namespace rope {
class Rope;
class RopeCursor;
}  // namespace rope
namespace ui {
class Image;
class RectTransform;
}  // namespace ui
}  // namespace engine

class Controller : public engine::Cloneable<Controller>,
                   public engine::ui::IPointerDownHandler,
                   public engine::ui::IDragHandler,
                   public engine::ui::IPointerUpHandler {
public:
    /// Where a shot is in its course (the rows of the shot's life).
    enum class Phase {
        Idle,        ///< at rest on the boat; a touch down may start an aim
        Aiming,      ///< a touch is charging and aiming
        Cancelling,  ///< the aim was called off; the harpoon goes back to its rest
        Flying,      ///< fired without bait (catching while isHarpoonActive)
        BaitFlight,  ///< fired with a bait; the retrieve button is already up
        Hanging,     ///< the flight ended; the harpoon hangs on its rope
        Returning    ///< the retrieve button pulled it in; the catch is shown when it arrives
    };

    /// The guide line's look shared by every harpoon: the dash picture and its tiling. Only the
    /// first tiling component is used: the number of pictures along the line (its sign mirrors the
    /// picture, which a symmetric dash does not show).
    struct LineMaterial {
        const engine::render::Picture* texture = nullptr;
        glm::vec2 mainTextureScale{1.0f};
    };

    // The rules' numbers.
    static constexpr float kMaxAngle = 30.0f;       ///< degrees either side of straight down
    static constexpr float kKnobToDegrees = 0.2f;   ///< degrees per reference unit of knob travel
    static constexpr float kKnobTravel = 0.4f;      ///< knob travel as a share of the pad's width
    static constexpr float kCancelHeight = 200.0f;  ///< reference units above the pad that still fire
    static constexpr float kPoseSeconds = 0.2f;     ///< aiming pose and the returns
    static constexpr float kRestAngle = 200.0f;     ///< degrees: the harpoon's pose on the boat
    static constexpr float kFlightSecondsPerUnit = 0.035f;
    static constexpr float kRopePerUnit = 0.12f;       ///< rope lengthening per unit of distance over 10
    static constexpr float kRopeFreeDistance = 10.0f;  ///< a shot this long or shorter keeps the rope
    static constexpr float kKnockImpulse = 100.0f;     ///< the shield knock along world up
    static constexpr glm::vec3 kAimPose{-0.5f, 0.5f, 0.0f};      ///< local position while aiming
    static constexpr glm::vec3 kResetOffset{-1.6f, 1.0f, 0.0f};  ///< ResetHarpoon's place from the boat

    // Scene-set.
    engine::GameObject* ThrowParents = nullptr;        ///< the aiming pad group, shown while aiming
    engine::ui::RectTransform* rect_Back = nullptr;    ///< the pad's base: the drag's reference point
    engine::ui::RectTransform* rect_Dir = nullptr;     ///< the knob, moved sideways under the finger
    engine::ui::Image* cancelImg = nullptr;            ///< the cancel indicator
    engine::GameObject* GetHarpoonBtn = nullptr;       ///< the retrieve button (calls GetHarpoon)
    engine::GameObject* baitSetText = nullptr;         ///< the note shown when a bait shot has landed
    engine::animation::Animator* playerAni = nullptr;  ///< the character: bool "IsReady", trigger "Shot"
    engine::rope::Rope* rope = nullptr;                ///< read once, for its rest length
    LineMaterial lineMaterial;                         ///< the guide line's look
    engine::AnimationCurve harpoonEase;                ///< the flight's ease

    // The equipped harpoon, written by Player.EquipHarpoon.
    engine::GameObject* harpoon = nullptr;
    engine::physics::Rigidbody* harpoonRig = nullptr;
    engine::rope::RopeCursor* cursor = nullptr;         ///< the harpoon's rope length
    engine::render::LineRenderer* guideLine = nullptr;  ///< two points; index 1 is the far point
    engine::GameObject* ShotParticle = nullptr;         ///< the firing effect

    float angle = 0.0f;            ///< aim, degrees, -30..30
    float radius = 0.0f;           ///< knob travel, reference units
    float distance = 0.0f;         ///< shot distance, world units, 0..HarpoonPower
    bool isHarpoonActive = false;  ///< in flight and able to catch (the bag filling clears it)
    bool isHarpoonReady = false;   ///< an aim is in progress
    bool isShot = false;  ///< a release now fires (true) or cancels (false); set on touch down and drag
    float length = 0.0f;  ///< the rope's rest length at start, world units

    /// Start-up (called by the hub before the player): knob travel, distance, the rope's rest length.
    void Initialized();

    /// Touch down on the aiming area: accepted only while the main screen group is up and no shot is
    /// under way; starts the aim.
    void OnPointerDown(const engine::ui::PointerEventData& data) override;
    /// Aims within the accepted gesture.
    void OnDrag(const engine::ui::PointerEventData& data) override;
    /// Fires or cancels, ending the accepted gesture.
    void OnPointerUp(const engine::ui::PointerEventData& data) override;

    /// The retrieve button: lets a bait go, pulls the harpoon back and shows the catch. Ignored
    /// unless the harpoon is hanging or on a bait flight, so a second press does nothing.
    void GetHarpoon();
    /// Ends a flight: no more catching, the harpoon hangs on its rope, the retrieve button shows.
    void EndHarpoon();
    /// Stops the harpoon's motion and knocks it upwards (the shield rule stops the flight first).
    void StopHarpoon();
    /// Moves the harpoon to the boat + (-1.6, 1, 0) over 0.2 s with its rotation zeroed at once.
    void ResetHarpoon();

    Phase phase() const { return phase_; }
    bool IsIdle() const { return phase_ == Phase::Idle; }
    static const char* PhaseName(Phase phase);

    const char* TypeName() const override { return "Controller"; }
    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine Power();
    /// After a cancel: the interface comes back once the camera has settled on the idle view.
    engine::Routine InterfaceBackAfterCamera();
    void GuideLineSetting();
    void SetGuideFarPoint(float along);
    /// A release with the finger at `finger` (reference units) fires when it is low enough; shows it.
    void SetShotFromFinger(glm::vec2 finger);
    void Fire();
    void Cancel();
    void Shot();
    /// Why the harpoon is going back to its rest: what runs when it gets there.
    enum class Return { Cancel, Retrieval };
    /// Tweens the harpoon to its rest on the boat; the end of `why` runs once both the move and the turn end.
    void ReturnToRest(Return why);
    void ReturnDone(Return why);
    void CancelDone();
    void RetrievalDone();
    void ReleaseBait();
    void SetRopeLength(float newLength);
    void SetKinematic(bool kinematic);
    void ShowGuide(bool on);
    /// The pad's pivot on the reference canvas, where drags are measured from.
    glm::vec2 PadPoint() const;

    Phase phase_ = Phase::Idle;
    bool gestureAccepted_ = false;  ///< the current touch went down on an accepted touch down
    engine::RoutineHandle powerRoutine_;
    engine::RoutineHandle interfaceBack_;
    int returnPending_ = 0;                 ///< tweens of the return to rest still running
    Return returnFor_ = Return::Retrieval;  ///< what runs when the return ends
};
