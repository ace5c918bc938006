#include "game/progress/PlayerMove.h"

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "engine/ui/RectTransform.h"
#include "game/hub/GameManager.h"
#include "game/progress/Player.h"
#include "game/progress/UiManager.h"

namespace {

UiManager* Ui() {
    return GameManager::instance ? GameManager::instance->uiManager : nullptr;
}

/// The screen point (reference units) of a rect's pivot.
glm::vec2 PivotPoint(const engine::ui::RectTransform& rt) {
    const engine::ui::Rect r = rt.ScreenRect();
    return {r.x + rt.pivot.x * r.w, r.y + rt.pivot.y * r.h};
}

}  // namespace

void PlayerMove::Start() {
    radius = dirUI ? kKnobTravel * dirUI->Size().x : 0.0f;
}

void PlayerMove::OnPointerDown(const engine::ui::PointerEventData& data) {
    // The engine finishes a press before the next one begins, so this is only a second routine's
    // last guard: one drive, stepping the boat once per frame, whatever the input did.
    if (driving_) EndGesture();
    driving_ = true;
    currentPosX = 0.0f;
    move_ = StartRoutine(Move());
    startPos = glm::vec3(data.position, 0.0f);
    if (dirUI) {
        dirUI->gameObject()->SetActive(true);
        // Placed by its pivot, whatever its anchors: the stick's centre is where the finger is.
        dirUI->anchoredPosition += data.position - PivotPoint(*dirUI);
    }
    if (UiManager* ui = Ui()) ui->UIALLOFF();
}

void PlayerMove::OnDrag(const engine::ui::PointerEventData& data) {
    if (!driving_ || !dirUI) return;
    glm::vec2 v = data.position - PivotPoint(*dirUI);
    const float len = glm::length(v);
    if (len > radius) v = len > 0.0f ? v * (radius / len) : glm::vec2(0.0f);
    if (currentDirUI) {
        currentDirUI->transform()->localPosition = glm::vec3(v.x, 0.0f, 0.0f);
    }
    currentPosX = v.x;
}

void PlayerMove::OnPointerUp(const engine::ui::PointerEventData&) {
    if (!driving_) return;
    EndGesture();
}

void PlayerMove::EndGesture() {
    StopRoutine(move_);
    driving_ = false;
    if (dirUI) dirUI->gameObject()->SetActive(false);
    if (currentDirUI) currentDirUI->transform()->localPosition = glm::vec3(0.0f);
    currentPosX = 0.0f;
    if (moveParticle) moveParticle->SetActive(false);
    if (UiManager* ui = Ui()) ui->UIALLON();
}

void PlayerMove::OnDisable() {
    // The routine is already stopped with the object; the main interface is the screens' to bring
    // back (they took the move area away on purpose).
    driving_ = false;
    currentPosX = 0.0f;
    if (dirUI) dirUI->gameObject()->SetActive(false);
    if (currentDirUI) currentDirUI->transform()->localPosition = glm::vec3(0.0f);
    if (moveParticle) moveParticle->SetActive(false);
}

engine::Routine PlayerMove::Move() {
    const GameManager* gm = GameManager::instance;
    // Read once: a boat changed in the store takes effect on the next touch.
    const float speed = gm && gm->playerClass ? gm->playerClass->MoveSpeed : 0.0f;
    while (true) {
        bool moved = false;
        if (player) {
            engine::Transform* t = player->transform();
            const float x = t->position().x;
            const float step = speed * engine().time.deltaTime;
            if (currentPosX > 0.0f && x < kRightBound) {
                if (boat) boat->transform()->localScale = glm::vec3(1.0f, 1.0f, 1.0f);
                t->Translate(glm::vec3(step, 0.0f, 0.0f));
                if (moveParticle) moveParticle->transform()->localEulerAngles = kWakeRight;
                moved = true;
            } else if (currentPosX < 0.0f && x > kLeftBound) {
                if (boat) boat->transform()->localScale = glm::vec3(-1.0f, 1.0f, 1.0f);
                t->Translate(glm::vec3(-step, 0.0f, 0.0f));
                if (moveParticle) moveParticle->transform()->localEulerAngles = kWakeLeft;
                moved = true;
            }
        }
        if (moveParticle && moveParticle->activeSelf() != moved) moveParticle->SetActive(moved);
        if (UiManager* ui = Ui()) ui->MeterText();
        co_await engine::WaitFrame{};
    }
}

void PlayerMove::Fields(engine::FieldVisitor& v) {
    v.Ref("player", player, engine::RefShow::RemapOnly);
    v.Ref("boat", boat);
    v.Ref("dirUI", dirUI);
    v.Ref("currentDirUI", currentDirUI);
    v.Ref("moveParticle", moveParticle);
    v.Field("radius", radius);
    v.Field("currentPosX", currentPosX);
    v.Field("startPos", startPos);
    v.Computed("driving", [&] { return driving_; });
    v.Computed("boatX", [&] { return player ? player->transform()->position().x : 0.0f; });
    v.Computed("boatFacing", [&] { return boat ? boat->transform()->localScale.x : 1.0f; });
}
