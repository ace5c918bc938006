#include "scenes/ShotScene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeCursor.h"
#include "engine/rope/RopeSolver.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hunting/Controller.h"
#include "game/hunting/Harpoon.h"
#include "game/progress/Player.h"
#include "scenes/art/boat/CharacterArt.h"
#include "scenes/art/boat/HarpoonArt.h"
#include "scenes/art/boat/ShotUiArt.h"
#include "scenes/art/screens/BoatModelArt.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::render::Color;
using engine::render::Picture;
namespace ui = engine::ui;
namespace anim = engine::animation;

// ---- The shot's values (what the rules leave to the scene) ----

/// Holding points per harpoon, first to fifth. Two from the start so a lucky double shows early
/// that one throw can take several fish; each purchase a clear step up, ten at the top.
constexpr int kCapacities[kHarpoonCount] = {2, 3, 5, 7, 10};
/// Where a harpoon rests on the boat, from the boat object's origin (world units): standing up in
/// front of the fisher, its eye above the highest deck, on the side the idle view shows.
constexpr glm::vec3 kHarpoonRest{-0.1f, 1.0f, 0.0f};
/// Holding points sit along the shaft from this far above the tip up to this far below the eye.
constexpr float kFirstPegAboveTip = 0.45f;
constexpr float kLastPegBelowEye = 0.75f;
/// The equip point: a little above the tip, where a bait hangs and a catch splashes.
constexpr float kEquipAboveTip = 0.35f;
/// The harpoon's trigger: the front part of the shaft, about a small fish wide, long enough that a
/// full-speed flight (at most about 1.2 units per physics step) cannot skip over a fish.
constexpr glm::vec2 kHarpoonColliderSize{0.5f, 1.5f};

// The harpoon's body when it hangs on the rope.
/// Mass units: the shield knock of 100 then sends it up at about 8 units/s, a clear bounce that
/// stays on screen.
constexpr float kHarpoonMass = 12.0f;
constexpr float kHarpoonGravityScale = 1.0f;  ///< it sinks as a harpoon does
constexpr float kHarpoonDamping = 1.5f;       ///< water drag: a knocked harpoon settles within seconds

// The rope.
/// Rest length, world units: a short line paid out from the winch, so the slack at rest hangs just
/// under the boat and a first-level shot (10 units) is already drawn back towards the boat gently.
constexpr float kRopeRestLength = 6.0f;
/// A soft spring: a harpoon that landed far out drifts back over a few seconds instead of snapping,
/// so the player sees the catch where it was made and a bait lets go near where it was aimed.
constexpr float kRopeStiffness = 3.0f;
constexpr float kRopeSpringDamping = 3.5f;  ///< about critical for that stiffness: no bouncing back
constexpr float kRopeWidth = 0.06f;
const Color kRopeColour{0.85f, 0.76f, 0.58f, 1.0f};

// The guide line.
/// Narrowing to a point far out: the guide reads as a cone of aim rather than a bar.
constexpr float kGuideEndWidth = 0.2f;
const Color kGuideColour{1.0f, 1.0f, 1.0f, 0.55f};

// Drawing order in the world (fish swim at 20, baits 24, catch particles 30).
constexpr int kBackArmOrder = 11;
constexpr int kBodyOrder = 12;
constexpr int kFrontArmOrder = 13;
constexpr int kWinchOrder = 12;
constexpr int kGuideOrder = 17;
constexpr int kRopeOrder = 18;
constexpr int kTrailOrder = 21;
constexpr int kHarpoonOrder = 22;  ///< over the fish it carries, so the shaft always shows

// The boat's deck: the fisher and the winch stand on it, so they rise with the taller boats.
/// Deck height above the waterline when no boat model is known (the first boat's).
constexpr float kDefaultDeckHeight = 0.62f;
/// The fisher just aft of the middle, facing the stern, where the harpoon goes over.
constexpr glm::vec3 kCharacterAt{0.15f, 0.0f, 0.0f};
/// The winch behind the fisher, so the rope runs past him to the harpoon.
constexpr glm::vec3 kWinchAt{0.8f, 0.0f, 0.0f};

// The fisher's poses (degrees of the arms about the shoulder and of the body about the feet; arms
// hang straight down at 0 and swing forward with negative angles, the body leans forward with positive).
struct Pose {
    float body, frontArm, backArm;
};
constexpr Pose kIdlePose{0.0f, -45.0f, -20.0f};     ///< a hand on the standing harpoon
constexpr Pose kReadyPose{8.0f, -75.0f, -60.0f};    ///< leaning over the side, harpoon pointed down
constexpr Pose kShotPose{16.0f, -120.0f, -105.0f};  ///< the throw
constexpr float kShotSeconds = 0.35f;               ///< the throw plays, then the fisher stands back
constexpr float kPoseBlendSeconds = 0.15f;
constexpr float kThrowBlendSeconds = 0.05f;  ///< a throw is fast

// Screens, in reference units of the 1080 x 1920 canvas.
/// The aiming area: the whole width above the boat-movement strip (which ends at 520), up to where
/// the top row of the screens begins.
constexpr glm::vec2 kAimAreaMin{0.0f, 520.0f};
constexpr glm::vec2 kAimAreaSize{1080.0f, 980.0f};
/// The pad: its centre is the drag's reference point. 520 wide gives a knob travel of 208, past the
/// 150 that the full 30 degrees need.
constexpr glm::vec2 kPadCentre{540.0f, 700.0f};
constexpr glm::vec2 kPadSize{520.0f, 150.0f};
constexpr glm::vec2 kKnobSize{150.0f, 150.0f};
/// The cancel mark just above the height where a release stops firing (pad + 200).
constexpr glm::vec2 kCancelAt{540.0f, 990.0f};
constexpr glm::vec2 kCancelSize{110.0f, 110.0f};
/// The retrieve button at the bottom centre, under the thumb; 240 is well above 48 dp.
constexpr glm::vec2 kReelAt{540.0f, 330.0f};
constexpr glm::vec2 kReelSize{240.0f, 240.0f};
constexpr glm::vec2 kBaitNoteAt{540.0f, 520.0f};
constexpr glm::vec2 kBaitNoteSize{920.0f, 100.0f};
const char* const kBaitNote = "Tap the reel to let the bait go";
constexpr glm::vec2 kHintSize{200.0f, 200.0f};
const char* const kHintLabel = "Hold and drag to aim";
/// The upgrade prompt under the settings button at the top right.
constexpr glm::vec2 kPromptBubbleAt{-40.0f, -190.0f};
constexpr glm::vec2 kPromptBubbleSize{460.0f, 150.0f};
constexpr glm::vec2 kPromptButtonAt{-40.0f, -350.0f};
constexpr glm::vec2 kPromptButtonSize{320.0f, 120.0f};

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kInk{0.07f, 0.20f, 0.33f, 1.0f};

/// Owns the shot's pictures for as long as the scene lives (sprites and images point into them).
class ShotPictures : public engine::Cloneable<ShotPictures> {
public:
    std::shared_ptr<art::CharacterArt> character;
    std::shared_ptr<art::ShotUiArt> ui;
    std::shared_ptr<std::vector<art::HarpoonArt>> harpoons;
    const char* TypeName() const override { return "ShotPictures"; }
};

/// Keeps the deck group (fisher and winch) on the deck of whichever boat model the store shows.
/// Checks the five models' active flags once a frame after everything has moved: cheaper than a
/// notice from the store, which knows nothing of what stands on its boats.
class DeckFollower : public engine::Cloneable<DeckFollower> {
public:
    std::vector<GameObject*> boats;  ///< the boat models by index (may be empty)
    std::vector<float> deckHeights;  ///< their deck heights above the waterline, same order
    const char* TypeName() const override { return "DeckFollower"; }
    void Fields(engine::FieldVisitor& v) override { v.Refs("boats", boats, engine::RefShow::RemapOnly); }

protected:
    void LateUpdate() override {
        float height = kDefaultDeckHeight;
        for (std::size_t i = 0; i < boats.size() && i < deckHeights.size(); ++i)
            if (boats[i] && boats[i]->activeSelf()) {
                height = deckHeights[i];
                break;
            }
        transform()->localPosition.y = height;
    }
};

GameObject* Sprite(engine::Scene& scene, const char* name, GameObject* parent, const Picture* picture,
                   glm::vec2 size, int order, glm::vec3 at = glm::vec3(0.0f)) {
    GameObject* obj = scene.CreateObject(name, parent);
    obj->transform()->localPosition = at;
    auto* sr = obj->AddComponent<engine::render::SpriteRenderer>();
    sr->sprite = picture;
    sr->size = size;
    sr->sortingOrder = order;
    return obj;
}

/// A UI rect whose pivot sits at `centre` on the canvas (bottom-left origin).
GameObject* Rect(engine::Scene& scene, const char* name, GameObject* parent, glm::vec2 centre,
                 glm::vec2 size) {
    GameObject* obj = scene.CreateObject(name, parent);
    auto* rt = obj->AddComponent<ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = glm::vec2(0.0f);
    rt->pivot = glm::vec2(0.5f);
    rt->anchoredPosition = centre;
    rt->sizeDelta = size;
    return obj;
}

ui::Image* Image(GameObject* obj, const Picture* picture, bool raycast, Color color = Color(1.0f)) {
    auto* img = obj->AddComponent<ui::Image>();
    img->sprite = picture;
    img->raycastTarget = raycast;
    img->color = color;
    return img;
}

ui::Text* Label(GameObject* obj, const char* text, float size, Color color) {
    auto* t = obj->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = ui::TextAnchor::MiddleCenter;
    t->bold = true;
    t->wrap = false;
    return t;
}

/// Local y of `count` holding points on a harpoon of `length`, slot 0 nearest the tip.
std::vector<float> PegHeights(float length, int count) {
    std::vector<float> ys;
    const float first = -length + kFirstPegAboveTip, last = -kLastPegBelowEye;
    for (int k = 0; k < count; ++k) {
        const float t = count > 1 ? static_cast<float>(k) / static_cast<float>(count - 1) : 0.0f;
        ys.push_back(first + t * (last - first));
    }
    return ys;
}

std::vector<anim::PoseKey> PoseOf(engine::Transform* body, engine::Transform* front, engine::Transform* back,
                                  const Pose& pose) {
    auto key = [](engine::Transform* t, float degrees) {
        anim::PoseKey k;
        k.target = t;
        k.localPosition = t->localPosition;
        k.localEulerAngles = glm::vec3(0.0f, 0.0f, degrees);
        k.localScale = t->localScale;
        return k;
    };
    return {key(body, pose.body), key(front, pose.frontArm), key(back, pose.backArm)};
}

/// The fisher: a body that leans about the feet and two arms about the shoulder, with an animation
/// of three states (idle, ready while "IsReady", a throw on "Shot" that returns to idle).
anim::Animator* BuildCharacter(engine::Scene& scene, GameObject* boat, const art::CharacterArt& art) {
    GameObject* root = scene.CreateObject("Character", boat);
    root->transform()->localPosition = kCharacterAt;
    GameObject* body = Sprite(scene, "Body", root, &art.body, art.bodySize, kBodyOrder);
    const glm::vec3 shoulder(art.shoulder, 0.0f);
    GameObject* back = Sprite(scene, "BackArm", body, &art.backArm, art.armSize, kBackArmOrder,
                              shoulder + glm::vec3(0.08f, 0.0f, 0.0f));
    GameObject* front = Sprite(scene, "FrontArm", body, &art.frontArm, art.armSize, kFrontArmOrder, shoulder);

    auto* animator = root->AddComponent<anim::Animator>();
    animator->AddBool("IsReady");
    animator->AddTrigger("Shot");
    engine::Transform *b = body->transform(), *f = front->transform(), *k = back->transform();
    auto state = [](const char* name, float seconds, std::vector<anim::PoseKey> pose) {
        anim::AnimatorState st;
        st.name = name;
        st.length = seconds;
        st.pose = std::move(pose);
        return st;
    };
    auto route = [](const char* from, const char* to, std::vector<anim::AnimatorCondition> when, bool exit,
                    float blend) {
        anim::AnimatorTransition tr;
        tr.from = from;
        tr.to = to;
        tr.conditions = std::move(when);
        tr.hasExitTime = exit;
        tr.duration = blend;
        return tr;
    };
    animator->AddState(state("Idle", 1.0f, PoseOf(b, f, k, kIdlePose)));
    animator->AddState(state("Ready", 1.0f, PoseOf(b, f, k, kReadyPose)));
    animator->AddState(state("Shot", kShotSeconds, PoseOf(b, f, k, kShotPose)));
    animator->AddTransition(
        route(anim::Animator::kAnyState, "Shot", {{"Shot", true}}, false, kThrowBlendSeconds));
    animator->AddTransition(route("Idle", "Ready", {{"IsReady", true}}, false, kPoseBlendSeconds));
    animator->AddTransition(route("Ready", "Idle", {{"IsReady", false}}, false, kPoseBlendSeconds));
    animator->AddTransition(route("Shot", "Idle", {}, true, kPoseBlendSeconds));
    // Start in the idle pose, not in whatever the transforms were built with.
    animator->Play("Idle");
    return animator;
}

/// One harpoon model with its children in the order the game reaches them by index.
GameObject* BuildHarpoon(engine::Scene& scene, GameObject* boat, int tier, const art::HarpoonArt& art,
                         const art::ShotUiArt& uiArt, const std::vector<float>& pegs) {
    const art::HarpoonLook look = art::HarpoonLookOfTier(tier);
    GameObject* obj = scene.CreateObject(look.name, boat);
    obj->tag = "HARPOON";
    obj->transform()->localPosition = kHarpoonRest;
    obj->transform()->localEulerAngles = glm::vec3(0.0f, 0.0f, Controller::kRestAngle);
    const float length = look.length;

    // 0: the firing effect, bubbles trailing behind the eye.
    GameObject* trail = Sprite(scene, "ShotParticle", obj, &uiArt.shotTrail, glm::vec2(0.35f, 1.2f),
                               kTrailOrder, glm::vec3(0.0f, 0.05f, 0.0f));
    trail->SetActive(false);
    // 1: the harpoon itself.
    Sprite(scene, "Body", obj, &art.picture, art.worldSize, kHarpoonOrder);
    // 2: the guide line from the tip. Its points carry z = 1, so the child sits one unit in front.
    GameObject* guideObj = scene.CreateObject("GuideLine", obj);
    guideObj->transform()->localPosition = glm::vec3(0.0f, -length, -1.0f);
    auto* guide = guideObj->AddComponent<engine::render::LineRenderer>();
    guide->useWorldSpace = false;
    guide->SetPointCount(2);
    guide->SetPoint(0, glm::vec3(0.0f, 0.0f, 1.0f));
    guide->SetPoint(1, glm::vec3(0.0f, 0.0f, 1.0f));
    guide->startWidth = 1.0f;
    guide->endWidth = kGuideEndWidth;
    guide->color = kGuideColour;
    guide->texture = &uiArt.guideDash;
    guide->sortingOrder = kGuideOrder;
    guideObj->SetActive(false);
    // 3: where the rope ties on (the object's origin, the rope eye).
    scene.CreateObject("RopeEye", obj);
    // 4: the equip point.
    GameObject* equip = scene.CreateObject("EquipArea", obj);
    equip->transform()->localPosition = glm::vec3(0.0f, -length + kEquipAboveTip, 0.0f);
    // 5 and on: the holding points.
    auto* harpoon = obj->AddComponent<Harpoon>();
    harpoon->EquipArea = equip;
    for (std::size_t i = 0; i < pegs.size(); ++i) {
        GameObject* peg = scene.CreateObject("FishPos" + std::to_string(i), obj);
        peg->transform()->localPosition = glm::vec3(0.0f, pegs[i], 0.0f);
        harpoon->FishPosList.push_back(peg->transform());
    }

    auto* body = obj->AddComponent<engine::physics::Rigidbody>();
    body->isKinematic = true;  // held at the boat until its first flight ends
    body->mass = kHarpoonMass;
    body->gravityScale = kHarpoonGravityScale;
    body->linearDamping = kHarpoonDamping;
    auto* trigger = obj->AddComponent<engine::physics::CapsuleCollider>();
    trigger->isTrigger = true;
    trigger->size = kHarpoonColliderSize;
    trigger->offset = glm::vec2(0.0f, -length + 0.5f * kHarpoonColliderSize.y);
    return obj;
}

GameObject* BuildRope(engine::Scene& scene, GameObject* parent, int index, engine::Transform* winch,
                      glm::vec3 drum, engine::Transform* harpoon, engine::rope::RopeSolver* solver) {
    GameObject* obj = scene.CreateObject("Rope0" + std::to_string(index + 1), parent);
    auto* line = obj->AddComponent<engine::render::LineRenderer>();
    line->startWidth = line->endWidth = kRopeWidth;
    line->color = kRopeColour;
    line->sortingOrder = kRopeOrder;
    auto* rope = obj->AddComponent<engine::rope::Rope>();
    rope->anchor = winch;
    rope->anchorOffset = drum;
    rope->end = harpoon;
    rope->restLength = kRopeRestLength;
    rope->stiffness = kRopeStiffness;
    rope->springDamping = kRopeSpringDamping;
    rope->line = line;
    rope->solver = solver;
    obj->AddComponent<engine::rope::RopeCursor>()->rope = rope;
    return obj;
}

}  // namespace

Shot BuildShot(engine::Scene& scene, const ShotSceneInputs& in) {
    Shot shot;
    engine::Engine& e = scene.engine();
    if (!in.boat || !in.canvas) {
        e.log.Error("BuildShot: the boat object and the canvas are required; the shot is not built");
        return shot;
    }

    GameObject* picturesObj = scene.CreateObject("ShotPictures");
    auto* pictures = picturesObj->AddComponent<ShotPictures>();
    pictures->character = std::make_shared<art::CharacterArt>(art::MakeCharacterArt());
    pictures->ui = std::make_shared<art::ShotUiArt>(art::MakeShotUiArt());
    pictures->harpoons = std::make_shared<std::vector<art::HarpoonArt>>();
    std::vector<std::vector<float>> pegs;
    for (int i = 0; i < kHarpoonCount; ++i) {
        pegs.push_back(PegHeights(art::HarpoonLookOfTier(i).length, kCapacities[i]));
        pictures->harpoons->push_back(art::MakeHarpoonArt(art::HarpoonLookOfTier(i), pegs.back()));
    }
    const art::ShotUiArt& uiArt = *pictures->ui;

    // ---- The boat: fisher, winch, harpoons, ropes ----
    GameObject* deck = scene.CreateObject("Deck", in.boat);
    deck->transform()->localPosition = glm::vec3(0.0f, kDefaultDeckHeight, 0.0f);
    auto* follower = deck->AddComponent<DeckFollower>();
    for (std::size_t i = 0; i < in.boatModels.size(); ++i) {
        follower->boats.push_back(in.boatModels[i]);
        follower->deckHeights.push_back(art::BoatDeckHeight(static_cast<int>(i)));
    }
    shot.character = BuildCharacter(scene, deck, *pictures->character);
    GameObject* winch = Sprite(scene, "Winch", deck, &pictures->character->winch,
                               pictures->character->winchSize, kWinchOrder, kWinchAt);
    GameObject* solverObj = in.solver ? in.solver : scene.CreateObject("RopeSolver");
    auto* solver = solverObj->GetComponent<engine::rope::RopeSolver>();
    if (!solver) solver = solverObj->AddComponent<engine::rope::RopeSolver>();
    shot.solver = solverObj;
    GameObject* ropes = scene.CreateObject("Ropes", in.boat);
    for (int i = 0; i < kHarpoonCount; ++i) {
        shot.harpoons[static_cast<std::size_t>(i)] =
            BuildHarpoon(scene, in.boat, i, (*pictures->harpoons)[static_cast<std::size_t>(i)], uiArt,
                         pegs[static_cast<std::size_t>(i)]);
        shot.ropes[static_cast<std::size_t>(i)] =
            BuildRope(scene, ropes, i, winch->transform(), glm::vec3(pictures->character->drum, 0.0f),
                      shot.harpoons[static_cast<std::size_t>(i)]->transform(), solver);
        // The first harpoon and its rope are there when the scene loads; the player equips the saved one.
        if (i > 0) {
            shot.harpoons[static_cast<std::size_t>(i)]->SetActive(false);
            shot.ropes[static_cast<std::size_t>(i)]->SetActive(false);
        }
    }
    GameObject* first = shot.harpoons[0];
    shot.harpoon = first->GetComponent<Harpoon>();

    // ---- The screens: aiming area, pad, retrieve button, bait note ----
    // Just below the main interface group: over the boat-movement strip, under every button and panel.
    engine::Transform* canvasT = in.canvas->transform();
    const int below = in.uiParents && in.uiParents->transform()->parent() == canvasT
                          ? in.uiParents->transform()->GetSiblingIndex()
                          : canvasT->childCount();
    int nextIndex = below;
    auto placeBelowUi = [&](GameObject* obj) { obj->transform()->SetSiblingIndex(nextIndex++); };

    GameObject* aimArea = Rect(scene, "AimArea", in.canvas, kAimAreaMin + 0.5f * kAimAreaSize, kAimAreaSize);
    Image(aimArea, nullptr, true, Color(1.0f, 1.0f, 1.0f, 0.0f));
    placeBelowUi(aimArea);
    shot.aimArea = aimArea;

    GameObject* throwParents = scene.CreateObject("ThrowParents", in.canvas);
    auto* throwRect = throwParents->AddComponent<ui::RectTransform>();
    throwRect->anchorMin = glm::vec2(0.0f);
    throwRect->anchorMax = glm::vec2(1.0f);
    throwRect->sizeDelta = glm::vec2(0.0f);
    placeBelowUi(throwParents);
    GameObject* pad = Rect(scene, "AimPad", throwParents, kPadCentre, kPadSize);
    Image(pad, &uiArt.padBase, false);
    GameObject* knob = scene.CreateObject("AimKnob", pad);
    auto* knobRect = knob->AddComponent<ui::RectTransform>();
    knobRect->sizeDelta = kKnobSize;  // anchored at the pad's centre: its anchored x is the knob offset
    Image(knob, &uiArt.knob, false);
    GameObject* cancel = Rect(scene, "CancelMark", throwParents, kCancelAt, kCancelSize);
    ui::Image* cancelImg = Image(cancel, &uiArt.cancelMark, false, Color(0.5f, 0.5f, 0.5f, 1.0f));
    throwParents->SetActive(false);

    GameObject* reel = Rect(scene, "GetHarpoonBtn", in.canvas, kReelAt, kReelSize);
    ui::Image* reelImg = Image(reel, &uiArt.reelButton, true);
    auto* reelButton = reel->AddComponent<ui::Button>();
    reelButton->operation = "Controller.GetHarpoon";
    reelButton->targetGraphic = reelImg;
    placeBelowUi(reel);
    reel->SetActive(false);

    GameObject* note = Rect(scene, "baitSetText", in.canvas, kBaitNoteAt, kBaitNoteSize);
    Image(note, nullptr, false, Color(0.02f, 0.08f, 0.16f, 0.55f))->cornerRadius = 40.0f;
    Label(Rect(scene, "Label", note, 0.5f * kBaitNoteSize, kBaitNoteSize), kBaitNote, 48.0f, kWhite);
    placeBelowUi(note);
    note->SetActive(false);

    // ---- In the main interface group: where to aim from, and the upgrade prompt ----
    GameObject* group = in.uiParents ? in.uiParents : in.canvas;
    GameObject* hint = Rect(scene, "AimHint", group, kPadCentre, kHintSize);
    Image(hint, &uiArt.aimHint, false);
    Label(Rect(scene, "Label", hint, glm::vec2(0.5f * kHintSize.x, -30.0f), glm::vec2(600.0f, 60.0f)),
          kHintLabel, 40.0f, Color(1.0f, 1.0f, 1.0f, 0.85f));

    auto topRight = [&](const char* name, glm::vec2 at, glm::vec2 size) {
        GameObject* obj = scene.CreateObject(name, group);
        auto* rt = obj->AddComponent<ui::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(1.0f);
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return obj;
    };
    GameObject* bubble = topRight("UpgradeTextBox", kPromptBubbleAt, kPromptBubbleSize);
    ui::Image* bubbleImg = Image(bubble, &uiArt.bubble, false);
    bubbleImg->type = ui::Image::Type::Sliced;
    Label(Rect(scene, "Label", bubble, glm::vec2(0.5f * kPromptBubbleSize.x, 0.55f * kPromptBubbleSize.y),
               kPromptBubbleSize),
          "Distance upgrade ready!", 40.0f, kInk);
    bubble->SetActive(false);
    GameObject* upgrade = topRight("GoUpgradeBtn", kPromptButtonAt, kPromptButtonSize);
    ui::Image* upgradeImg = Image(upgrade, &uiArt.button, true);
    upgradeImg->type = ui::Image::Type::Sliced;
    auto* upgradeButton = upgrade->AddComponent<ui::Button>();
    upgradeButton->operation = "StoreManager.OpenUpgradeStore";
    upgradeButton->targetGraphic = upgradeImg;
    Label(Rect(scene, "Label", upgrade, 0.5f * kPromptButtonSize, kPromptButtonSize), "UPGRADE", 52.0f,
          kWhite);
    upgrade->SetActive(false);

    // ---- The controller and the player ----
    auto* controller = aimArea->AddComponent<Controller>();
    controller->ThrowParents = throwParents;
    controller->rect_Back = pad->GetComponent<ui::RectTransform>();
    controller->rect_Dir = knobRect;
    controller->cancelImg = cancelImg;
    controller->GetHarpoonBtn = reel;
    controller->baitSetText = note;
    controller->playerAni = shot.character;
    controller->rope = shot.ropes[0]->GetComponent<engine::rope::Rope>();
    controller->lineMaterial.texture = &uiArt.guideDash;
    // A thrown harpoon leaves fast and slows towards the end of the line (an out-quad in shape).
    controller->harpoonEase.keys = {{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    // The first harpoon, until the player equips the saved one.
    controller->harpoon = first;
    controller->harpoonRig = first->GetComponent<engine::physics::Rigidbody>();
    controller->cursor = shot.ropes[0]->GetComponent<engine::rope::RopeCursor>();
    controller->guideLine = first->transform()
                                ->GetChild(Harpoon::kGuideLineChild)
                                ->gameObject()
                                ->GetComponent<engine::render::LineRenderer>();
    controller->ShotParticle = first->transform()->GetChild(Harpoon::kShotParticleChild)->gameObject();
    shot.controller = controller;

    auto* player = in.boat->AddComponent<Player>();
    player->upgradeTextBox = bubble;
    player->goUpgradeBtn = upgrade;
    for (int i = 0; i < kHarpoonCount; ++i) {
        player->HarpoonList.push_back(shot.harpoons[static_cast<std::size_t>(i)]);
        player->RopeList.push_back(shot.ropes[static_cast<std::size_t>(i)]);
    }
    player->devShortcuts = in.dev;
    shot.player = player;

    engine::Operations& ops = e.operations;
    ops.Register("Controller.GetHarpoon", [controller] { controller->GetHarpoon(); });
    ops.Register("Controller.ResetHarpoon", [controller] { controller->ResetHarpoon(); });
    ops.Register("Player.GoUpgradeBtnOn", [player] { player->GoUpgradeBtnOn(); });
    ops.Register("Player.GoUpgradeBtnOff", [player] { player->GoUpgradeBtnOff(); });
    if (in.dev) {
        // They hand out distance, harpoons and money without any check: developer builds only.
        ops.Register("Player.PowerUpgradeTEST2", [player] { player->PowerUpgradeTEST2(); });
        ops.Register("Player.DistanceUpgrade", [player] { player->DistanceUpgrade(); });
        ops.Register("Player.EquipHarpoon",
                     [player](std::optional<int> num) { player->EquipHarpoon(num.value_or(0)); });
    }
    return shot;
}

}  // namespace scenes
