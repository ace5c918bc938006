/*
 * Turns one touch gesture into a harpoon shot and brings the harpoon back. A press starts aiming
 * and the Power charge, a drag sets the angle, and the release either fires or cancels. phase_
 * gates the input: a shot goes through Flying or BaitFlight to Hanging, and GetHarpoon leads it
 * through Returning to Idle, while a cancel passes through Cancelling. Tween completions drive the
 * later changes, so a tween that is cut short must have its follow-up done by whoever kills it.
 * The hub supplies the screens, cameras, player and pool, and most steps are skipped when their
 * object is absent.
 */
#include "game/hunting/Controller.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeCursor.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/OP.h"
#include "game/core/SoundManager.h"
#include "game/hub/GameManager.h"
#include "game/hunting/Bait.h"
#include "game/hunting/CameraManager.h"
#include "game/hunting/Harpoon.h"
#include "game/progress/Player.h"
#include "game/progress/StoreManager.h"
#include "game/progress/UiManager.h"

namespace {

constexpr float kPi = 3.14159265358979f;
/// The guide line's points sit one unit behind the harpoon's child, which the scene offsets by -1,
/// so the line lies on the world plane with the harpoon.
constexpr float kGuideDepth = 1.0f;
/// Cancel indicator looks: grey at rest size while a release fires, white and doubled while it cancels.
constexpr engine::render::Color kFireTint{0.5f, 0.5f, 0.5f, 1.0f};
constexpr engine::render::Color kCancelTint{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kCancelScale = 2.0f;

// The helpers below go through the hub on every call, so without a hub they all give nullptr and
// nothing stale is kept.
GameManager* Hub() {
    return GameManager::instance;
}
UiManager* Ui() {
    return Hub() ? Hub()->uiManager : nullptr;
}
CameraManager* Cameras() {
    return Hub() ? Hub()->cameraManager : nullptr;
}
Player* ThePlayer() {
    return Hub() ? Hub()->playerClass : nullptr;
}

}  // namespace

const char* Controller::PhaseName(Phase phase) {
    switch (phase) {
        case Phase::Idle:
            return "Idle";
        case Phase::Aiming:
            return "Aiming";
        case Phase::Cancelling:
            return "Cancelling";
        case Phase::Flying:
            return "Flying";
        case Phase::BaitFlight:
            return "BaitFlight";
        case Phase::Hanging:
            return "Hanging";
        case Phase::Returning:
            return "Returning";
    }
    return "?";
}

// Must run after the scene references are set. The length read here is the base that Shot
// lengthens the rope from and RetrievalDone returns it to; the radius limits the drag.
void Controller::Initialized() {
    radius = rect_Back ? rect_Back->Size().x * kKnobTravel : 0.0f;
    isHarpoonActive = false;
    const Player* player = ThePlayer();
    distance = player ? static_cast<float>(player->HarpoonPower) : 0.0f;
    length = rope ? rope->restLength : 0.0f;
}

// ---- Touch ----

void Controller::OnPointerDown(const engine::ui::PointerEventData& data) {
    // Cleared before the checks, so when a press is refused the drag and release of the same
    // gesture are ignored too.
    gestureAccepted_ = false;
    UiManager* ui = Ui();
    if (phase_ != Phase::Idle || !harpoon || !ui || !ui->IsLoadReady()) return;
    gestureAccepted_ = true;
    phase_ = Phase::Aiming;

    engine::Transform* t = harpoon->transform();
    // Still running if the finger lifts early; Fire and ReturnToRest each kill it before they move
    // the harpoon themselves.
    engine().tweens.LocalMove(t, kAimPose, kPoseSeconds);
    t->SetEulerAngles(glm::vec3(0.0f));
    ui->UIALLOFF();
    ui->MovePanelOFF();
    ui->IngameTargetImgOn();
    if (CameraManager* cams = Cameras()) cams->ActiveHuntReadyCamera();
    ShowGuide(true);
    if (ThrowParents) ThrowParents->SetActive(true);
    // Must be true before Power starts: its loop runs only while this holds, and without it the
    // charge would go straight to full.
    isHarpoonReady = true;
    // The release decides from where the finger is, not from the last gesture's drag: a touch held
    // in place on the pad fires straight down, on the first shot of a fresh save as on any other.
    SetShotFromFinger(data.position);
    powerRoutine_ = StartRoutine(Power());
    if (playerAni) playerAni->SetBool("IsReady", true);
    GuideLineSetting();
    if (Player* player = ThePlayer()) player->GoUpgradeBtnOff();
}

void Controller::OnDrag(const engine::ui::PointerEventData& data) {
    if (!gestureAccepted_ || phase_ != Phase::Aiming) return;
    const glm::vec2 pad = PadPoint();
    // The offset is shortened to the pad's radius with its direction kept: with a radius of 100,
    // an offset of (120, 160) has length 200 and becomes (60, 80).
    glm::vec2 d = data.position - pad;
    const float len = glm::length(d);
    if (len > radius) d = len > 0.0f ? d * (radius / len) : glm::vec2(0.0f);
    // The knob slides sideways only. The vertical part matters just for the cancel test, which
    // takes the finger's own position and not this shortened offset.
    if (rect_Dir) rect_Dir->anchoredPosition = glm::vec2(d.x, 0.0f);
    angle = std::clamp(d.x * kKnobToDegrees, -kMaxAngle, kMaxAngle);
    if (harpoon) harpoon->transform()->SetEulerAngles(glm::vec3(0.0f, 0.0f, angle));
    SetShotFromFinger(data.position);
}

void Controller::SetShotFromFinger(glm::vec2 finger) {
    // Exactly kCancelHeight beyond the pad point still fires; only a larger y cancels.
    isShot = finger.y <= PadPoint().y + kCancelHeight;
    if (cancelImg) {
        cancelImg->color = isShot ? kFireTint : kCancelTint;
        const float s = isShot ? 1.0f : kCancelScale;
        cancelImg->transform()->localScale = glm::vec3(s, s, 1.0f);
    }
}

void Controller::OnPointerUp(const engine::ui::PointerEventData&) {
    if (!gestureAccepted_) return;
    gestureAccepted_ = false;
    // isShot was last set by the press or the latest drag, so the release acts on what the cancel
    // indicator was showing.
    if (isHarpoonReady && isShot)
        Fire();
    else if (!isShot)
        Cancel();
    if (UiManager* ui = Ui()) ui->IngameTargetImgOff();
}

// The pad's pivot in screen coordinates: a rect at x = 100 with width 200 and pivot 0.5 gives 300
// - 100 = 200. Without a pad it is the origin.
glm::vec2 Controller::PadPoint() const {
    if (!rect_Back) return glm::vec2(0.0f);
    const engine::ui::Rect r = rect_Back->ScreenRect();
    return glm::vec2(r.x + rect_Back->pivot.x * r.w, r.y + rect_Back->pivot.y * r.h);
}

// ---- Charging and the guide ----

engine::Routine Controller::Power() {
    const Player* player = ThePlayer();
    const float maxPower = player ? static_cast<float>(player->HarpoonPower) : 0.0f;
    // Counts scaled seconds. The charge fills in one of them whatever the maximum: with a maximum
    // of 40, a quarter second gives a distance of 10.
    float count = 0.0f;
    distance = 0.0f;
    SetGuideFarPoint(0.0f);
    while (isHarpoonReady && distance < maxPower) {
        count += engine().time.deltaTime;
        // Clamped: the last step would otherwise overshoot by up to a frame's charge until the next check.
        distance = std::min(count * maxPower, maxPower);
        // Half the shot, unless the store's full-length guide is switched on.
        const StoreManager* store = Hub() ? Hub()->storeManager : nullptr;
        SetGuideFarPoint(store && store->IsMaxGuideLine ? distance : distance * 0.5f);
        co_await engine::WaitFrame{};
    }
    // Also reached when the loop ends because isHarpoonReady turned false. Fire therefore stops
    // this routine in the same call that clears the flag, before it could replace a partial charge
    // with the full one.
    distance = maxPower;
}

// Power above the minimum widens the line and changes its tiling: 50 above gives width 2 and
// tiling -0.5, none above gives width 1 and tiling -1. SetGuideFarPoint reads the tiling, so it
// takes effect at the next charge step.
void Controller::GuideLineSetting() {
    const Player* player = ThePlayer();
    const float over = player ? static_cast<float>(player->HarpoonPower - Player::kMinHarpoonPower) : 0.0f;
    if (guideLine) guideLine->startWidth = over * 0.02f + 1.0f;
    lineMaterial.mainTextureScale = glm::vec2(over * 0.01f - 1.0f, 1.0f);
}

// Lays the line from its own origin along its local -y, the way Shot flies at angle 0. Power calls
// it with 0 first, which wipes the guide left by the previous aim.
void Controller::SetGuideFarPoint(float along) {
    if (!guideLine) return;
    if (guideLine->pointCount() < 2) guideLine->SetPointCount(2);
    guideLine->SetPoint(0, glm::vec3(0.0f, 0.0f, kGuideDepth));
    guideLine->SetPoint(1, glm::vec3(0.0f, -along, kGuideDepth));
    guideLine->texture = lineMaterial.texture;
    // The material's tiling is how many pictures lie along the line, so one repeat spans length / tiling.
    const float tiles = std::fabs(lineMaterial.mainTextureScale.x);
    // A length of 20 with tiling -0.5 gives a tile length of 40. A tiling near 0 or an empty line
    // gives 0 instead of a division by almost nothing.
    guideLine->tileLength = tiles > 1e-4f && along > 0.0f ? along / tiles : 0.0f;
}

void Controller::ShowGuide(bool on) {
    if (guideLine) guideLine->gameObject()->SetActive(on);
}

// ---- Release ----

void Controller::Fire() {
    // A release inside the 0.2 s of the aiming pose would leave that tween pulling against the flight.
    if (harpoon) engine().tweens.Kill(harpoon->transform());
    if (playerAni) {
        playerAni->SetTrigger("Shot");
        playerAni->SetBool("IsReady", false);
    }
    if (ShotParticle) ShotParticle->SetActive(true);
    ShowGuide(false);
    if (ThrowParents) ThrowParents->SetActive(false);
    if (rect_Dir) rect_Dir->anchoredPosition = glm::vec2(0.0f);
    isHarpoonActive = true;
    isHarpoonReady = false;
    // Set before Shot, which replaces it with BaitFlight and clears isHarpoonActive when a bait is
    // out. Set afterwards, these lines would undo that.
    phase_ = Phase::Flying;
    Shot();
    // Stopped after the shot, so the distance is the one the charge had reached.
    StopRoutine(powerRoutine_);
}

void Controller::Cancel() {
    ShowGuide(false);
    if (ThrowParents) ThrowParents->SetActive(false);
    StopRoutine(powerRoutine_);
    // Set before ReturnToRest, which finishes on the spot when there is no harpoon; the other
    // order would overwrite the Idle that CancelDone sets.
    phase_ = Phase::Cancelling;
    ReturnToRest(Return::Cancel);
    if (playerAni) playerAni->SetBool("IsReady", false);
}

// The phase is Idle from here on, so a new aim may begin while the camera is still blending back.
void Controller::CancelDone() {
    if (CameraManager* cams = Cameras()) cams->ActiveIdleCamera();
    phase_ = Phase::Idle;
    // Shown at once, the target card swept over the fisher while the camera was still on its way
    // back; the interface waits for the camera instead.
    StopRoutine(interfaceBack_);
    interfaceBack_ = StartRoutine(InterfaceBackAfterCamera());
}

engine::Routine Controller::InterfaceBackAfterCamera() {
    co_await engine::WaitFrame{};  // the brains take up the idle camera in this frame's camera step
    // Every brain must have finished its blend; with no brains the wait ends at its first check.
    co_await engine::WaitUntil{[this] {
        for (const engine::camera::CameraBrain* brain : engine().cameras.brains())
            if (brain->IsBlending()) return false;
        return true;
    }};
    if (phase_ != Phase::Idle) co_return;  // a new aim began meanwhile and keeps the screen clear
    if (UiManager* ui = Ui()) {
        ui->UIALLON();
        ui->MovePanelON();
    }
}

void Controller::Shot() {
    GameManager* gm = Hub();
    if (gm && gm->soundManager) gm->soundManager->PlayHarpoonSound();
    // The length is computed from the base and not from the current length, so shots do not add
    // up. The max keeps the base length for a distance under kRopeFreeDistance.
    SetRopeLength(std::max(length, length + (distance - kRopeFreeDistance) * kRopePerUnit));
    if (CameraManager* cams = Cameras()) cams->ActiveShotCamera();
    if (!harpoon) return;
    engine::Transform* t = harpoon->transform();
    // At rotation 0 the harpoon points straight down, hence the -90. A rotation of 30 gives -60
    // degrees, so a distance of 10 ends 5 to the right and about 8.66 below.
    const float theta = (t->eulerAngles().z - 90.0f) * (kPi / 180.0f);
    const glm::vec3 end =
        t->position() + glm::vec3(std::cos(theta) * distance, std::sin(theta) * distance, 0.0f);
    // A bait shot can be ended in mid-flight: the retrieve button shows at once and GetHarpoon
    // accepts BaitFlight. An ordinary shot gets the button only in EndHarpoon.
    if (gm && gm->IsBait) {
        isHarpoonActive = false;
        phase_ = Phase::BaitFlight;
        if (GetHarpoonBtn) GetHarpoonBtn->SetActive(true);
    }
    // The time grows with the distance, so long and short shots have the same average speed.
    engine::TweenRef flight = engine().tweens.Move(t, end, distance * kFlightSecondsPerUnit);
    if (!harpoonEase.keys.empty()) flight.SetEase(harpoonEase);
    // Runs only if the flight reaches its end. ReleaseBait kills the tween when the bait is let go
    // earlier, so Hanging cannot replace the Returning phase set after it.
    flight.OnComplete([this] {
        GameManager* hub = Hub();
        if (hub && hub->IsBait && baitSetText) baitSetText->SetActive(true);
        if (hub && hub->IsBait && hub->soundManager) hub->soundManager->PlayBaitSplashSound();
        EndHarpoon();
    });
}

// The flight was a tween on a kinematic body; from here physics moves the harpoon until
// RetrievalDone makes the body kinematic again.
void Controller::EndHarpoon() {
    isHarpoonActive = false;
    SetKinematic(false);
    if (GetHarpoonBtn) GetHarpoonBtn->SetActive(true);
    phase_ = Phase::Hanging;
}

void Controller::StopHarpoon() {
    if (!harpoonRig) return;
    // Cleared first, so the knock is the same whatever speed the body had.
    harpoonRig->velocity = glm::vec2(0.0f);
    harpoonRig->AddImpulse(glm::vec2(0.0f, kKnockImpulse));
}

// ---- Retrieval ----

void Controller::GetHarpoon() {
    // Drops presses during an ordinary flight and repeated presses, since the first accepted one
    // moves the phase to Returning.
    if (phase_ != Phase::Hanging && phase_ != Phase::BaitFlight) return;
    if (Hub() && Hub()->soundManager) Hub()->soundManager->PlayReelSound();
    if (GetHarpoonBtn) GetHarpoonBtn->SetActive(false);
    if (baitSetText) baitSetText->SetActive(false);
    if (Player* player = ThePlayer()) player->GoUpgradeBtnOn();
    GameManager* gm = Hub();
    // Comes before ReturnToRest, so the bait leaves the equip point where the harpoon is now and
    // is not carried back with it.
    if (gm && gm->IsBait) ReleaseBait();
    phase_ = Phase::Returning;
    ReturnToRest(Return::Retrieval);
    if (CameraManager* cams = Cameras()) cams->ActiveIdleCamera();
    // One use of the full-length guide per haul-in.
    if (gm && gm->storeManager) gm->storeManager->SpendMaxGuideLine();
}

// Needs a hub: GetHarpoon has checked it, and the pointer is used here without another test.
void Controller::ReleaseBait() {
    GameManager* gm = Hub();
    // A bait flight may still be under way; it ends here, where the harpoon is.
    if (harpoon) engine().tweens.Kill(harpoon->transform());
    // A bait flight cut short never reaches EndHarpoon, so the body is released here; after a
    // finished flight this repeats the same state.
    SetKinematic(false);
    gm->IsBait = false;
    engine::Transform* equip =
        gm->harpoon && gm->harpoon->EquipArea ? gm->harpoon->EquipArea->transform() : nullptr;
    // The bait is taken to be the first child of the equip point; another object placed ahead of
    // it would be let go in its stead.
    engine::Transform* baitT = equip ? equip->GetChild(0) : nullptr;
    if (baitT) {
        engine::Transform* poolRoot = gm->Op && gm->Op->OpParents ? gm->Op->OpParents->transform() : nullptr;
        // Reparented before ActiveBait, which starts nothing unless the bait is active in its
        // hierarchy; the pool's parent object must therefore be active. Without a pool the bait
        // gets no parent.
        baitT->SetParent(poolRoot, true);
        if (Bait* bait = baitT->gameObject()->GetComponent<Bait>()) bait->ActiveBait();
        baitT->SetEulerAngles(glm::vec3(0.0f));
    } else {
        log().Warning("Controller: a bait was out but none hangs on the harpoon's equip point");
    }
    // Runs whether or not a bait was found, so the hub is cleared in both cases.
    gm->BaitClear();
}

// Ends a haul. With a catch the fish panel opens instead of the usual screens, and the list is
// emptied afterwards so the next haul starts from nothing.
void Controller::RetrievalDone() {
    UiManager* ui = Ui();
    Player* player = ThePlayer();
    if (!player || player->FishList.empty()) {
        if (ui) ui->UIALLON();
    } else {
        if (ui) ui->ActiveGetFishPanel();
        player->FishListClear();
    }
    if (ShotParticle) ShotParticle->SetActive(false);
    if (ui) ui->MovePanelON();
    // Undoes what the shot changed: the rope returns to its base length, and the body turns
    // kinematic so that tweens alone move the harpoon during the next aim and flight.
    SetRopeLength(length);
    SetKinematic(true);
    if (GameManager* gm = Hub(); gm && gm->Op) gm->Op->ParticleListClear();
    phase_ = Phase::Idle;
}

// Moves the harpoon to its reset place by the boat and straightens it at once. It leaves phase_
// alone and reports no completion, unlike ReturnToRest.
void Controller::ResetHarpoon() {
    if (!harpoon) return;
    const GameManager* gm = Hub();
    engine::Transform* t = harpoon->transform();
    const engine::Transform* boat = gm && gm->Player ? gm->Player->transform() : t->parent();
    const glm::vec3 base = boat ? boat->position() : glm::vec3(0.0f);
    engine().tweens.Move(t, base + kResetOffset, kPoseSeconds);
    t->SetEulerAngles(glm::vec3(0.0f));
}

void Controller::ReturnDone(Return why) {
    if (why == Return::Cancel)
        CancelDone();
    else
        RetrievalDone();
}

void Controller::ReturnToRest(Return why) {
    // With nothing to move, the return completes immediately; otherwise no tween would end it and
    // the phase would never get back to Idle.
    if (!harpoon) {
        ReturnDone(why);
        return;
    }
    const GameManager* gm = Hub();
    engine::Transform* t = harpoon->transform();
    engine().tweens.Kill(t);  // the aiming pose, when a cancel comes within its 0.2 s
    // The hub's player object is the reference, then the harpoon's own parent, then the world
    // origin. With the boat at (2, 3, 0) and a DefaultPos of (0, -1, 0) the harpoon rests at (2,
    // 2, 0).
    const engine::Transform* boat = gm && gm->Player ? gm->Player->transform() : t->parent();
    const Harpoon* model = harpoon->GetComponent<Harpoon>();
    const glm::vec3 rest =
        (boat ? boat->position() : glm::vec3(0.0f)) + (model ? model->DefaultPos : glm::vec3(0.0f));
    // Both tweens end on the same frame; whichever completes second finishes the return.
    returnPending_ = 2;
    // Kept in a member because the completions run after this call has returned.
    returnFor_ = why;
    auto finish = [this] {
        if (--returnPending_ == 0) ReturnDone(returnFor_);
    };
    engine().tweens.Move(t, rest, kPoseSeconds).OnComplete(finish);
    engine().tweens.Rotate(t, glm::vec3(0.0f, 0.0f, kRestAngle), kPoseSeconds).OnComplete(finish);
}

// ---- Rope and body ----

void Controller::SetRopeLength(float newLength) {
    // Takes the whole new length, not a change to the current one.
    if (cursor) cursor->ChangeLength(newLength);
}

void Controller::SetKinematic(bool kinematic) {
    if (harpoonRig) harpoonRig->SetKinematic(kinematic);
}

// ---- Fields ----

void Controller::Fields(engine::FieldVisitor& v) {
    using engine::RefShow;
    v.Computed("phase", [&] { return PhaseName(phase_); });
    v.Field("angle", angle);
    v.Field("radius", radius);
    v.Field("distance", distance);
    v.Field("isHarpoonActive", isHarpoonActive);
    v.Field("isHarpoonReady", isHarpoonReady);
    v.Field("isShot", isShot);
    v.Field("length", length);
    v.Computed("ropeLength",
               [&] { return cursor ? nlohmann::json(cursor->currentLength()) : nlohmann::json(nullptr); });
    v.Ref("harpoon", harpoon, RefShow::Named);
    // Both values read the harpoon's transform, so they are left out when there is none.
    if (harpoon) {
        v.Computed("harpoonPosition", [&] { return harpoon->transform()->position(); });
        v.Computed("harpoonRotationZ", [&] { return harpoon->transform()->eulerAngles().z; });
    }
    v.Computed("isKinematic", [&] {
        return harpoonRig ? nlohmann::json(harpoonRig->isKinematic) : nlohmann::json(nullptr);
    });
    // The far point is the second one, so a line with fewer points has nothing to report yet.
    if (guideLine && guideLine->pointCount() >= 2) {
        // SetGuideFarPoint stores the length as a negative y; the sign is turned back so the
        // output shows a positive length.
        v.Computed("guideFarPoint", [&] { return -guideLine->points[1].y; });
        v.Computed("guideStartWidth", [&] { return guideLine->startWidth; });
    }
    v.Field("lineTiling", lineMaterial.mainTextureScale);

    v.Ref("ThrowParents", ThrowParents);
    v.Ref("GetHarpoonBtn", GetHarpoonBtn);
    v.Ref("baitSetText", baitSetText);
    v.Ref("ShotParticle", ShotParticle);
    v.Ref("guideLine", guideLine);
    v.Ref("rect_Dir", rect_Dir);
    v.Ref("rect_Back", rect_Back);
    v.Ref("cancelImg", cancelImg, RefShow::RemapOnly);
    v.Ref("harpoonRig", harpoonRig, RefShow::RemapOnly);
    v.Ref("playerAni", playerAni, RefShow::RemapOnly);
    v.Ref("rope", rope, RefShow::RemapOnly);
    v.Ref("cursor", cursor, RefShow::RemapOnly);
}
