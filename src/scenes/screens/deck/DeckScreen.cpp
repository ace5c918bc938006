/*
 * Assembles the boats, the fisher with his winch, and the harpoons with their ropes as scene
 * objects, then hands them to the components that switch between them. The boat models come first,
 * because both the store and the deck take them as input; the player component comes last, since
 * it reads the finished Deck. One index ties a harpoon to its capacity, holding points, picture
 * and rope, so those lists must keep the same order. Sprites point at pictures, so the deck's art
 * goes into a scene component before its sprites are made.
 */
#include "scenes/screens/deck/DeckScreen.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeCursor.h"
#include "engine/rope/RopeSolver.h"
#include "game/hunting/Controller.h"
#include "game/hunting/Harpoon.h"
#include "game/progress/DeckFollower.h"
#include "game/progress/Player.h"
#include "game/progress/StoreManager.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/boat/CharacterArt.h"
#include "scenes/art/boat/HarpoonArt.h"
#include "scenes/art/boat/ShotUiArt.h"
#include "scenes/screens/deck/DeckValues.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::render::Picture;
namespace anim = engine::animation;
using namespace deck;

// BuildDeck reads kCapacities with every index below kHarpoonCount, and the two are declared in
// different headers, so a new harpoon model needs a capacity as well.
static_assert(std::size(kCapacities) == kHarpoonCount, "one capacity per harpoon model");

/// Owns the deck's and the aiming controls' pictures for as long as the scene lives (sprites and
/// images point into them).
class ShotPictures : public engine::Cloneable<ShotPictures> {
public:
    // Shared pointers, so a copy of this component refers to the same art and the addresses given
    // to sprites keep pointing at live pictures.
    std::shared_ptr<art::CharacterArt> character;
    std::shared_ptr<art::ShotUiArt> ui;
    std::shared_ptr<std::vector<art::HarpoonArt>> harpoons;
    const char* TypeName() const override { return "ShotPictures"; }
};

/// Local y of `count` holding points on a harpoon of `length`, slot 0 nearest the tip.
std::vector<float> PegHeights(float length, int count) {
    std::vector<float> ys;
    // A harpoon hangs down from its eye at y = 0 to its tip at y = -length. For a length of 4 and
    // 3 points, first is -3.55 and last is -0.75, which gives -3.55, -2.15 and -0.75.
    const float first = -length + kFirstPegAboveTip, last = -kLastPegBelowEye;
    for (int k = 0; k < count; ++k) {
        // A single point would divide by zero here, so it takes t = 0 and sits at the slot nearest
        // the tip. A count of 0 returns an empty list.
        const float t = count > 1 ? static_cast<float>(k) / static_cast<float>(count - 1) : 0.0f;
        ys.push_back(first + t * (last - first));
    }
    return ys;
}

// Takes the position and scale from the transforms as they are at this moment and sets only the
// rotation about z. Call it after the parts have been placed: a part moved later keeps its old
// position in the keys.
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
anim::Animator* BuildCharacter(UiBuilder& b, GameObject* deckObj, const art::CharacterArt& art) {
    // The arms are children of the body, so their angles add to its lean. In the ready pose the
    // body turns 8 degrees and the front arm -75, which leaves that arm at -67 as seen from the
    // root.
    GameObject* root = b.scene().CreateObject("Character", deckObj);
    root->transform()->localPosition = kCharacterAt;
    GameObject* body = b.Sprite("Body", root, &art.body, art.bodySize, kBodyOrder);
    const glm::vec3 shoulder(art.shoulder, 0.0f);
    GameObject* back =
        b.Sprite("BackArm", body, &art.backArm, art.armSize, kBackArmOrder, shoulder + kBackShoulderOffset);
    GameObject* front = b.Sprite("FrontArm", body, &art.frontArm, art.armSize, kFrontArmOrder, shoulder);

    auto* animator = root->AddComponent<anim::Animator>();
    animator->AddBool("IsReady");
    animator->AddTrigger("Shot");
    engine::Transform *bt = body->transform(), *f = front->transform(), *k = back->transform();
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
    animator->AddState(state("Idle", kPoseSeconds, PoseOf(bt, f, k, kIdlePose)));
    animator->AddState(state("Ready", kPoseSeconds, PoseOf(bt, f, k, kReadyPose)));
    animator->AddState(state("Shot", kShotSeconds, PoseOf(bt, f, k, kShotPose)));
    // Starts from any state and without waiting for an exit time, so a throw can cut in on the
    // idle or the ready pose at once.
    animator->AddTransition(
        route(anim::Animator::kAnyState, "Shot", {{"Shot", true}}, false, kThrowBlendSeconds));
    animator->AddTransition(route("Idle", "Ready", {{"IsReady", true}}, false, kPoseBlendSeconds));
    animator->AddTransition(route("Ready", "Idle", {{"IsReady", false}}, false, kPoseBlendSeconds));
    // With no condition, the exit time alone ends the throw. It leads only to Idle; if "IsReady"
    // is still set by then, the Idle to Ready route takes the fisher on from there.
    animator->AddTransition(route("Shot", "Idle", {}, true, kPoseBlendSeconds));
    // Start in the idle pose, not in whatever the transforms were built with.
    animator->Play("Idle");
    return animator;
}

/// One harpoon model with its children in the order the game reaches them by index (Harpoon's
/// k...Child constants); the order is checked once built.
GameObject* BuildHarpoon(UiBuilder& b, GameObject* boat, int tier, const art::HarpoonArt& art,
                         const art::ShotUiArt& uiArt, const std::vector<float>& pegs) {
    engine::Scene& scene = b.scene();
    const art::HarpoonLook look = art::HarpoonLookOfTier(tier);
    GameObject* obj = scene.CreateObject(look.name, boat);
    obj->tag = "HARPOON";
    obj->transform()->localPosition = kHarpoonRest;
    obj->transform()->localEulerAngles = glm::vec3(0.0f, 0.0f, Controller::kRestAngle);
    const float length = look.length;

    // Creation order matters from here to the holding points, because Harpoon finds some of these
    // children by index. Insert a new child after the equip point, or change the constants with
    // it.
    GameObject* trail = b.Sprite("ShotParticle", obj, &uiArt.shotTrail, kTrailSize, kTrailOrder, kTrailAt);
    trail->SetActive(false);
    b.Sprite("Body", obj, &art.picture, art.worldSize, kHarpoonOrder);
    // The guide line from the tip. Its points carry z = 1, so the child sits one unit in front.
    GameObject* guideObj = scene.CreateObject("GuideLine", obj);
    guideObj->transform()->localPosition = glm::vec3(0.0f, -length, -1.0f);
    auto* guide = guideObj->AddComponent<engine::render::LineRenderer>();
    // Local points make the line turn and move with the harpoon. Both points start at the same
    // place, so the line has no length until its second point is moved.
    guide->useWorldSpace = false;
    guide->SetPointCount(2);
    guide->SetPoint(0, glm::vec3(0.0f, 0.0f, 1.0f));
    guide->SetPoint(1, glm::vec3(0.0f, 0.0f, 1.0f));
    guide->startWidth = kGuideStartWidth;
    guide->endWidth = kGuideEndWidth;
    guide->color = kGuideColour;
    guide->texture = &uiArt.guideDash;
    guide->sortingOrder = kGuideOrder;
    guideObj->SetActive(false);
    // Where the rope ties on (the object's origin, the rope eye).
    scene.CreateObject("RopeEye", obj);
    GameObject* equip = scene.CreateObject("EquipArea", obj);
    equip->transform()->localPosition = glm::vec3(0.0f, -length + kEquipAboveTip, 0.0f);
    // Then the holding points.
    auto* harpoon = obj->AddComponent<Harpoon>();
    harpoon->EquipArea = equip;
    // The points come after the fixed children, so a capacity of 2 or of 10 leaves the indices of
    // the others unchanged. FishPosList keeps the order of PegHeights, with entry 0 nearest the
    // tip.
    for (std::size_t i = 0; i < pegs.size(); ++i) {
        GameObject* peg = scene.CreateObject("FishPos" + std::to_string(i), obj);
        peg->transform()->localPosition = glm::vec3(0.0f, pegs[i], 0.0f);
        harpoon->FishPosList.push_back(peg->transform());
    }
    engine::Transform* t = obj->transform();
    if (t->GetChild(Harpoon::kShotParticleChild) != trail->transform() ||
        t->GetChild(Harpoon::kGuideLineChild) != guideObj->transform() ||
        t->GetChild(Harpoon::kEquipAreaChild) != equip->transform())
        scene.engine().log.Error("BuildDeck: harpoon '" + obj->name +
                                 "' has its children out of the order Harpoon's child indices name");

    auto* body = obj->AddComponent<engine::physics::Rigidbody>();
    body->isKinematic = true;  // held at the boat until its first flight ends
    body->mass = kHarpoonMass;
    body->gravityScale = kHarpoonGravityScale;
    body->linearDamping = kHarpoonDamping;
    auto* trigger = obj->AddComponent<engine::physics::CapsuleCollider>();
    trigger->isTrigger = true;
    trigger->size = kHarpoonColliderSize;
    // Puts the lower end of the capsule on the tip. For a length of 4 and a height of 1.5 the
    // centre is at -3.25, so it covers -4 to -2.5.
    trigger->offset = glm::vec2(0.0f, -length + 0.5f * kHarpoonColliderSize.y);
    return obj;
}

// Ties one rope between the winch's drum and a harpoon's origin. The rope, its line and its cursor
// share one object, so switching that object on or off acts on all three together.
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
    rope->particleDamping = kRopeWaterDrag;
    rope->line = line;
    rope->solver = solver;
    rope->Prepare();  // built switched off: its room is made now, not when it is first equipped
    obj->AddComponent<engine::rope::RopeCursor>()->rope = rope;
    return obj;
}

}  // namespace

BoatModels BuildBoats(UiBuilder& b, GameObject* player, const std::vector<Picture>& looks) {
    BoatModels boats{};
    // All or nothing: with too few pictures every entry stays null, and AddBoatStore then adds no
    // boats. Pictures beyond the number of models are ignored.
    if (looks.size() < boats.size()) {
        b.scene().engine().log.Error("BuildBoats: " + std::to_string(looks.size()) + " boat pictures for " +
                                     std::to_string(boats.size()) + " models; the boats are left out");
        return boats;
    }
    GameObject* holder = b.scene().CreateObject("Boats", player);
    for (int i = 0; i < art::kBoatModelCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // The sprite gets the address of the element in `looks`, so the caller must keep that
        // vector alive and must not resize it while the boats are in use.
        GameObject* boat =
            b.Sprite("Boat0" + std::to_string(i + 1), holder, &looks[at], art::BoatModelSize(i), kBoatOrder);
        boat->SetActive(i == 0);  // until the store restores the equipped one at start-up
        boats[at] = boat;
    }
    return boats;
}

StoreManager* AddBoatStore(GameObject* managers, const BoatModels& boats) {
    auto* store = managers->AddComponent<StoreManager>();
    // Nulls are skipped, which would shift the later indices if only some boats were missing.
    // BuildBoats returns either all of them or none, so a position in BoatList equals the boat's
    // index.
    for (GameObject* boat : boats)
        if (boat) store->BoatList.push_back(boat);
    engine::Operations& ops = managers->scene()->engine().operations;
    // An operation called without a number acts on boat 0. Both handlers hold the bare store
    // pointer, so they may only run while that component exists.
    ops.Register("StoreManager.ActiveBoat",
                 [store](std::optional<int> n) { store->ActiveBoat(n.value_or(0)); });
    ops.Register("StoreManager.CurrentBoatSave",
                 [store](std::optional<int> n) { store->CurrentBoatSave(n.value_or(0)); });
    return store;
}

Deck BuildDeck(UiBuilder& b, const DeckInputs& in) {
    Deck deck;
    engine::Scene& scene = b.scene();
    // The Deck returned here has a null boat, which is what AddPlayer tests before it touches
    // anything else.
    if (!in.boat) {
        scene.engine().log.Error("BuildDeck: the boat object is required; the deck is not built");
        return deck;
    }
    deck.boat = in.boat;

    GameObject* picturesObj = scene.CreateObject("ShotPictures");
    auto* pictures = picturesObj->AddComponent<ShotPictures>();
    pictures->character = std::make_shared<art::CharacterArt>(art::MakeCharacterArt());
    pictures->ui = std::make_shared<art::ShotUiArt>(art::MakeShotUiArt());
    pictures->harpoons = std::make_shared<std::vector<art::HarpoonArt>>();
    std::vector<std::vector<float>> pegs;
    for (int i = 0; i < kHarpoonCount; ++i) {
        // The heights are worked out once and used twice, for painting the harpoon here and for
        // placing its holding points in BuildHarpoon, so the picture and the points agree.
        pegs.push_back(PegHeights(art::HarpoonLookOfTier(i).length, kCapacities[i]));
        pictures->harpoons->push_back(art::MakeHarpoonArt(art::HarpoonLookOfTier(i), pegs.back()));
    }
    deck.art = pictures->ui.get();
    const art::CharacterArt& character = *pictures->character;

    // The fisher and the winch on the deck, which follows the boat model shown.
    GameObject* deckObj = scene.CreateObject("Deck", in.boat);
    deckObj->transform()->localPosition = glm::vec3(0.0f, kDefaultDeckHeight, 0.0f);
    auto* follower = deckObj->AddComponent<DeckFollower>();
    follower->defaultDeckHeight = kDefaultDeckHeight;
    // Two parallel lists, matched by index. Null boats are added too, so each height stays beside
    // its own model.
    for (std::size_t i = 0; i < in.boatModels.size(); ++i) {
        follower->boats.push_back(in.boatModels[i]);
        follower->deckHeights.push_back(art::BoatDeckHeight(static_cast<int>(i)));
    }
    deck.character = BuildCharacter(b, deckObj, character);
    GameObject* winch =
        b.Sprite("Winch", deckObj, &character.winch, character.winchSize, kWinchOrder, kWinchAt);

    GameObject* solverObj = in.solver ? in.solver : scene.CreateObject("RopeSolver");
    // Reuses a solver already on the given object, so that object does not end up with a second
    // one. All the ropes share this solver.
    auto* solver = solverObj->GetComponent<engine::rope::RopeSolver>();
    if (!solver) solver = solverObj->AddComponent<engine::rope::RopeSolver>();
    deck.solver = solverObj;
    // Ropes and harpoons hang from the boat object and not from "Deck", so a change of deck height
    // moves the fisher and the winch but leaves the harpoons at their rest position.
    GameObject* ropes = scene.CreateObject("Ropes", in.boat);
    for (int i = 0; i < kHarpoonCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // The harpoon has to exist before its rope, which takes the harpoon's transform as its far
        // end.
        deck.harpoons[at] = BuildHarpoon(b, in.boat, i, (*pictures->harpoons)[at], *pictures->ui, pegs[at]);
        deck.ropes[at] = BuildRope(scene, ropes, i, winch->transform(), glm::vec3(character.drum, 0.0f),
                                   deck.harpoons[at]->transform(), solver);
        // The first harpoon and its rope are there when the scene loads; the player equips the saved one.
        if (i > 0) {
            deck.harpoons[at]->SetActive(false);
            deck.ropes[at]->SetActive(false);
        }
    }
    deck.harpoon = deck.harpoons[0]->GetComponent<Harpoon>();
    return deck;
}

Player* AddPlayer(const Deck& deck, GameObject* upgradeTextBox, GameObject* goUpgradeBtn, bool dev) {
    if (!deck.boat) return nullptr;
    auto* player = deck.boat->AddComponent<Player>();
    player->upgradeTextBox = upgradeTextBox;
    player->goUpgradeBtn = goUpgradeBtn;
    // Both lists are filled in the same pass, so an index picks a harpoon together with the rope
    // tied to it.
    for (int i = 0; i < kHarpoonCount; ++i) {
        player->HarpoonList.push_back(deck.harpoons[static_cast<std::size_t>(i)]);
        player->RopeList.push_back(deck.ropes[static_cast<std::size_t>(i)]);
    }
    player->devShortcuts = dev;

    engine::Operations& ops = deck.boat->scene()->engine().operations;
    ops.Register("Player.GoUpgradeBtnOn", [player] { player->GoUpgradeBtnOn(); });
    ops.Register("Player.GoUpgradeBtnOff", [player] { player->GoUpgradeBtnOff(); });
    if (dev) {
        // They hand out distance, harpoons and money without any check: developer builds only.
        ops.Register("Player.PowerUpgradeTEST2", [player] { player->PowerUpgradeTEST2(); });
        ops.Register("Player.DistanceUpgrade", [player] { player->DistanceUpgrade(); });
        // Without a number this equips harpoon 0, the first model.
        ops.Register("Player.EquipHarpoon",
                     [player](std::optional<int> num) { player->EquipHarpoon(num.value_or(0)); });
    }
    return player;
}

}  // namespace scenes
