// Cloning any part of the game scene keeps every reference field that pointed into the copied
// hierarchy pointing into the copy (an object at its copy, a transform at the copy's transform, a
// component at the component in the same place on the copy), and leaves references outside alone.
//
// The reference fields are listed here by hand, apart from the components' own declarations, so
// that a field a declaration forgets shows up as a copy still pointing into the template.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <unistd.h>

#include "app/App.h"
#include "engine/animation/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeCursor.h"
#include "engine/rope/RopeSolver.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelToggle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollHint.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "game/core/GoogleSheetManager.h"
#include "game/core/OP.h"
#include "game/core/SettingManager.h"
#include "game/core/SoundManager.h"
#include "game/hub/GameManager.h"
#include "game/hunting/BagCounter.h"
#include "game/hunting/Bait.h"
#include "game/hunting/CameraManager.h"
#include "game/hunting/CatchBurst.h"
#include "game/hunting/CatchPopup.h"
#include "game/hunting/Controller.h"
#include "game/hunting/Fish.h"
#include "game/hunting/Harpoon.h"
#include "game/hunting/SparkBurst.h"
#include "game/hunting/TargetFishMark.h"
#include "game/progress/BookManager.h"
#include "game/progress/DeckFollower.h"
#include "game/progress/Player.h"
#include "game/progress/PlayerMove.h"
#include "game/progress/PriceTag.h"
#include "game/progress/StoreManager.h"
#include "game/progress/UiManager.h"
#include "game/publisher/ads/AdsManager.h"
#include "game/publisher/crosspromo/CPButton.h"
#include "game/scenery/Detection.h"
#include "game/scenery/Parallax.h"
#include "game/scenery/SkyAmbient.h"
#include "scenes/GameScene.h"

namespace {

using engine::Component;
using engine::GameObject;

// ---- the reference fields, by hand ----

/// What a reference field holds, as addresses (a component as its Component part).
using Reader = std::function<std::vector<const void*>(Component&)>;

// Addresses are compared as raw void pointers, so both sides of a comparison must go through the
// same base. A component is cast to its Component part first, because a class with several bases
// may keep that part at another address than the whole object. MapCounterparts keys components the
// same way, by the pointers in their component list.
template <class P>
const void* Address(P* p) {
    // Chosen at compile time, so the cast is compiled only for component types. Objects,
    // transforms and other pointers go through unchanged, and a null pointer stays null in both
    // branches.
    if constexpr (std::is_base_of_v<Component, P>)
        return static_cast<const Component*>(p);
    else
        return p;
}

// Builds a reader for a field holding a single pointer. It keeps only the pointer-to-member, so
// the same reader works on the original and on its copy and fetches the current value at each
// call.
template <class T, class P>
Reader One(P* T::*member) {
    // The downcast has no runtime check. It holds because CheckComponents picks the row by the
    // component's type name, so a row's key must name the class its members belong to. The result
    // always has one entry, even when the field is null.
    return [member](Component& c) { return std::vector<const void*>{Address(static_cast<T&>(c).*member)}; };
}

// Builds a reader for a list of pointers. The container type is deduced, so whatever a range-for
// can walk will do, as long as its elements are raw pointers.
template <class T, class List>
Reader Many(List T::*member) {
    // Null entries are kept, so that index k in the original's list and index k in the copy's list
    // mean the same slot.
    return [member](Component& c) {
        std::vector<const void*> out;
        for (auto* p : static_cast<T&>(c).*member) out.push_back(Address(p));
        return out;
    };
}

/// The pose targets of the animator's current state (its other states hold the same bones).
Reader AnimatorTargets() {
    // The targets sit inside the keys of a state's pose, out of reach of a plain
    // pointer-to-member, so this reader walks them itself.
    return [](Component& c) {
        auto& animator = static_cast<engine::animation::Animator&>(c);
        std::vector<const void*> out;
        // With no state found under the current name the list stays empty, and the size check in
        // CheckComponents then requires the copy's list to be empty too.
        if (const auto* state = animator.FindState(animator.currentStateName()))
            for (const auto& key : state->pose) out.push_back(key.target);
        return out;
    };
}

using Table = std::map<std::string, std::vector<std::pair<const char*, Reader>>>;

// The field name is used twice, as text for the failure message and as the member to read, so the
// label can't drift away from the field it stands for.
#define ONE(T, f) \
    { #f, One(&T::f) }
#define MANY(T, f) \
    { #f, Many(&T::f) }

// The keys must match what TypeName() returns, which has no namespace: engine::rope::Rope is
// listed as "Rope". A map keeps only one row per key, so a type's fields must all stand in one
// row.
const Table& ReferenceFields() {
    // Built on the first call and shared after that. CheckComponents looks a row up for each
    // component it visits, and compares iterators from two calls, which is valid only because both
    // calls return the same map.
    static const Table table = {
        {"GameManager",
         {ONE(GameManager, cameraManager),
          ONE(GameManager, playerClass),
          ONE(GameManager, harpoon),
          ONE(GameManager, controller),
          ONE(GameManager, Op),
          ONE(GameManager, uiManager),
          ONE(GameManager, soundManager),
          ONE(GameManager, storeManager),
          ONE(GameManager, googleSheetManager),
          ONE(GameManager, settingManager),
          ONE(GameManager, Player),
          ONE(GameManager, bookManager),
          ONE(GameManager, TACountText),
          ONE(GameManager, TAGauge),
          ONE(GameManager, TAPanel),
          ONE(GameManager, TARewardPanel),
          ONE(GameManager, TAParents),
          ONE(GameManager, TAFishCountText),
          ONE(GameManager, TARewardFishCountText),
          ONE(GameManager, TAGetMoneyBtnText),
          ONE(GameManager, TAADBtnText)}},
        {"BookManager",
         {ONE(BookManager, bookFish), ONE(BookManager, starImg), ONE(BookManager, bookFishParents),
          MANY(BookManager, FishImgList), ONE(BookManager, bookPanel), ONE(BookManager, informationPanel),
          ONE(BookManager, informationImg), MANY(BookManager, informationStarList),
          ONE(BookManager, informationFishNameText), ONE(BookManager, informationFishPriceText),
          ONE(BookManager, caughtCountText)}},
        {"Controller",
         {ONE(Controller, ThrowParents), ONE(Controller, rect_Back), ONE(Controller, rect_Dir),
          ONE(Controller, cancelImg), ONE(Controller, GetHarpoonBtn), ONE(Controller, baitSetText),
          ONE(Controller, playerAni), ONE(Controller, rope), ONE(Controller, harpoon),
          ONE(Controller, harpoonRig), ONE(Controller, cursor), ONE(Controller, guideLine),
          ONE(Controller, ShotParticle)}},
        {"Player",
         {ONE(Player, upgradeTextBox), ONE(Player, goUpgradeBtn), MANY(Player, RopeList),
          MANY(Player, HarpoonList), MANY(Player, ShipList)}},
        {"UiManager",
         {ONE(UiManager, uiParents),
          ONE(UiManager, getFishPanel_Back),
          ONE(UiManager, getFishPanel),
          ONE(UiManager, getFishMoneySumText),
          ONE(UiManager, movePanel),
          ONE(UiManager, TargetClearPanel_Back),
          ONE(UiManager, targetMoneyText),
          ONE(UiManager, targetFishClearImg),
          ONE(UiManager, targetFishMainImg),
          ONE(UiManager, inGameTargetImg),
          ONE(UiManager, ingameTarget),
          ONE(UiManager, getFishScrollView),
          ONE(UiManager, currentMeterText),
          ONE(UiManager, MoneyText),
          ONE(UiManager, StoreMoneyText),
          MANY(UiManager, targetStarList),
          ONE(UiManager, getMoneyPanel),
          ONE(UiManager, getMoneyText),
          MANY(UiManager, targetRewardTextList),
          MANY(UiManager, saleCoinList),
          ONE(UiManager, saleCoinFrom),
          ONE(UiManager, saleCoinTo)}},
        {"StoreManager",
         {MANY(StoreManager, BoatList),
          ONE(StoreManager, storePanel),
          MANY(StoreManager, StoreCategoryList),
          MANY(StoreManager, categorySelectImgList),
          ONE(StoreManager, guideCountText),
          ONE(StoreManager, guide_EquipBtn),
          ONE(StoreManager, guide_UnequipBtn),
          MANY(StoreManager, bait_BuyBtnList),
          MANY(StoreManager, bait_EquippedBtnList),
          MANY(StoreManager, bait_DeActivateBtnList),
          ONE(StoreManager, harpoonDistanceUpgradeText),
          ONE(StoreManager, harpoonDistancePriceText),
          MANY(StoreManager, harpoon_BuyBtnList),
          MANY(StoreManager, harpoon_EquipBtnList),
          MANY(StoreManager, harpoon_EquippedBtnList),
          ONE(StoreManager, harpoonContent),
          MANY(StoreManager, boat_BuyBtnList),
          MANY(StoreManager, boat_EquipBtnList),
          MANY(StoreManager, boat_EquippedBtnList),
          ONE(StoreManager, harpoonDistancePriceTag)}},
        {"PlayerMove",
         {ONE(PlayerMove, player), ONE(PlayerMove, boat), ONE(PlayerMove, dirUI),
          ONE(PlayerMove, currentDirUI), ONE(PlayerMove, moveParticle)}},
        {"PriceTag", {ONE(PriceTag, face)}},
        {"Harpoon", {ONE(Harpoon, EquipArea), MANY(Harpoon, FishPosList)}},
        {"CameraManager", {MANY(CameraManager, CameraList), ONE(CameraManager, solver)}},
        {"Bait",
         {ONE(Bait, sphereCollider), ONE(Bait, countText), ONE(Bait, AreaParticle),
          ONE(Bait, waterParticle)}},
        {"Fish", {ONE(Fish, fishCollider), ONE(Fish, shield)}},
        {"SettingManager",
         {ONE(SettingManager, soundOnImg), ONE(SettingManager, vibrationOnImg),
          ONE(SettingManager, soundManager)}},
        {"OP",
         {ONE(OP, OpParents), ONE(OP, FishParents), ONE(OP, FishImg), ONE(OP, timeAttackFishImg),
          ONE(OP, huntParticle), ONE(OP, targetParticle), ONE(OP, Lv2_bait), ONE(OP, Lv3_bait),
          ONE(OP, Lv4_bait), ONE(OP, Lv5_bait), MANY(OP, FishTemplates)}},
        {"AdsManager", {ONE(AdsManager, pannelLoading)}},
        {"SparkBurst", {ONE(SparkBurst, flash), MANY(SparkBurst, pieces)}},
        {"CPButton", {ONE(Brinecove::CPButton, _vp), ONE(Brinecove::CPButton, screen)}},
        {"SoundManager", {ONE(SoundManager, EffectAudioSource), ONE(SoundManager, BackGroundSource)}},
        {"Rope",
         {ONE(engine::rope::Rope, anchor), ONE(engine::rope::Rope, end), ONE(engine::rope::Rope, line),
          ONE(engine::rope::Rope, solver)}},
        {"RopeCursor", {ONE(engine::rope::RopeCursor, rope)}},
        {"VirtualCamera", {ONE(engine::camera::VirtualCamera, follow)}},
        {"Button", {ONE(engine::ui::Button, targetGraphic)}},
        {"ScrollRect", {ONE(engine::ui::ScrollRect, content), ONE(engine::ui::ScrollRect, viewport)}},
        {"PanelToggle", {ONE(engine::ui::PanelToggle, panel)}},
        {"CatchBurst", {ONE(CatchBurst, sprite)}},
        {"CatchPopup", {MANY(CatchPopup, popups)}},
        {"BagCounter", {ONE(BagCounter, pill), ONE(BagCounter, countText), ONE(BagCounter, fullMark)}},
        {"TargetFishMark", {ONE(TargetFishMark, view), MANY(TargetFishMark, marks)}},
        {"ScrollHint",
         {ONE(engine::ui::ScrollHint, scroll), ONE(engine::ui::ScrollHint, before),
          ONE(engine::ui::ScrollHint, after)}},
        {"DeckFollower", {MANY(DeckFollower, boats)}},
        {"Animator", {{"pose targets", AnimatorTargets()}}},
        {"Parallax", {ONE(Parallax, Player)}},
        {"Detection", {ONE(Detection, fish)}},
        {"SkyAmbient", {MANY(SkyAmbient, targets)}},
    };
    return table;
}

#undef ONE
#undef MANY

/// Types the game scene builds that hold no scene-set reference.
const std::set<std::string>& NoHandListedReferences() {
    // An entry here only satisfies the check that each type met is accounted for. The component's
    // declared references are still compared in CheckComponents. Unlike the rows of
    // ReferenceFields, a name here may be absent from the scene without failing a test.
    static const std::set<std::string> types = {
        // pictures, sounds and the catalogue the scene owns
        "SceneAssets", "SeaPictures", "ShotPictures", "ScreensPictureStore", "GoogleSheetManager",
        // engine parts with no reference to another object (runtime links are rebuilt on enable)
        "RectTransform", "Image", "Text", "Canvas", "CanvasGroup", "ContentSizeFitter", "RectMask2D",
        "VerticalLayoutGroup", "HorizontalLayoutGroup", "GridLayoutGroup", "AudioSource", "Rigidbody",
        "CircleCollider", "BoxCollider", "CapsuleCollider", "SpriteRenderer", "LineRenderer", "WorldText",
        "Camera", "CameraBrain", "RopeSolver", "SafeArea", "VideoPlayer",
        // the cross-promotion button's fallback picture
        "CrossPromoPictures",
        // starts the daily access package; holds no reference to an object
        "RollcallStarter",
        // the analytics reporter: its one pointer is to the ad-mediation SDK, not to an object
        "EventsManager",
        // the interstitial timer and the ad test panel: times and forwarding only
        "TimeInterstitialShower", "AdTestScript",
        // a book entry: it finds the book through the hub
        "BookFish",
        // the sky's pictures, materials and timeline; the director points at the timeline asset only
        "SkyAssets", "PlayableDirector",
        // scenery with no reference to another object
        "MovingObject", "TargetFishEffect"};
    return types;
}

// ---- the scene and its copies ----

/// Every object, transform and component of `original`'s hierarchy mapped to its copy's.
void MapCounterparts(GameObject& original, GameObject& copy,
                     std::unordered_map<const void*, const void*>& out) {
    // The object and its transform get separate entries, because a field may point at either one
    // and the copy must then hold the same kind of thing.
    out[&original] = &copy;
    out[original.transform()] = copy.transform();
    const auto& from = original.components();
    const auto& to = copy.components();
    // A fatal assertion leaves only the current call, so after a mismatch the map is partly filled
    // and the caller goes on. It also needs a void function, which is why the map is an out
    // parameter.
    ASSERT_EQ(from.size(), to.size()) << original.name;
    // Components are paired by position, not by type, so two of the same type on one object are
    // still told apart. This relies on the copy keeping the original's component order.
    for (std::size_t i = 0; i < from.size(); ++i) out[from[i].get()] = to[i].get();
    ASSERT_EQ(original.transform()->childCount(), copy.transform()->childCount()) << original.name;
    // Children are paired by index in the same way, and the recursion goes on until the whole
    // hierarchy is in the map.
    for (int i = 0; i < original.transform()->childCount(); ++i)
        MapCounterparts(*original.transform()->GetChild(i)->gameObject(),
                        *copy.transform()->GetChild(i)->gameObject(), out);
}

/// The references a component declares, in declaration order (null ones left out).
class DeclaredRefs final : public engine::FieldVisitor {
public:
    DeclaredRefs() : FieldVisitor(false, false, true) {}
    // Objects and components share one list in the order they are visited, so the lists of an
    // original and its copy can be compared index by index. Components are stored as Component
    // pointers, matching the keys made by MapCounterparts.
    std::vector<const void*> seen;

private:
    // Returns the pointer it was given: this visitor records references and must not redirect
    // them, since it also runs over the original.
    GameObject* MapObject(GameObject* object) override {
        seen.push_back(object);
        return object;
    }
    Component* MapComponent(Component* component) override {
        seen.push_back(component);
        return component;
    }
};

class CloneTest : public ::testing::Test {
protected:
    // A fatal failure in here makes the test framework skip the test body, so the tests can use
    // scene_ and holder_ without checking them again.
    void SetUp() override {
        // Both tests run under the same folder name when they share a process, and an aborted run
        // can leave a folder behind. Clearing it first means no saved state leaks in; removing a
        // folder that isn't there is not an error.
        std::filesystem::remove_all(dir_.path);
        std::filesystem::create_directories(dir_.path);
        engine_.log.SetEcho(false);
        engine_.settings.LoadFile(app::AssetDir() + "/settings.json");
        app::StartDeviceServices(engine_, dir_.path.string(), true);
        scenes::SceneOptions options;
        options.assetDir = app::AssetDir();
        ASSERT_TRUE(scenes::BuildGameScene(engine_, options));
        // Thirty frames of a sixtieth are half a second of game time. Fields filled in during
        // start-up are compared only once they hold something, as a null field would match its
        // copy without proving much.
        for (int i = 0; i < 30; ++i) engine_.RunFrame(1.0 / 60);  // past the start-up, with everything set
        scene_ = engine_.scene();
        ASSERT_NE(scene_, nullptr);
        holder_ = scene_->CreateObject("CloneHolder");
        holder_->SetActive(false);  // copies made under it stay asleep
    }

    // Returns a separate list instead of walking the scene's own, because the tests add objects
    // and change parents while they go through it. The holder is left out, since the copies made
    // so far lie under it.
    std::vector<GameObject*> Roots() const {
        std::vector<GameObject*> roots;
        for (const auto& obj : scene_->objects())
            if (!obj->transform()->parent() && obj.get() != holder_) roots.push_back(obj.get());
        return roots;
    }

    /// Clones `original` and checks every component of the copy against its original, by the hand
    /// table and by the declaration; adds the type names met to `types`.
    void CloneAndCheck(GameObject& original, std::set<std::string>& types) {
        // The copy goes under the inactive holder and is left there. With the first test, the
        // copies of earlier roots are therefore still in the scene while later roots are checked.
        GameObject* copy = scene_->Instantiate(original, holder_);
        std::unordered_map<const void*, const void*> counterpart;
        MapCounterparts(original, *copy, counterpart);
        // Gives the address a copied field should hold. If A has a child B, a field pointing to B
        // must hold B's counterpart, while one pointing to a separate root C must still hold C.
        // Null is never a key in the map, so a null field is expected to stay null.
        auto expect = [&](const void* was) {
            auto it = counterpart.find(was);
            return it == counterpart.end() ? was : it->second;
        };
        CheckComponents(original, *copy, expect, types);
    }

    // A template so that the lambda can be passed as it is. The walk takes the same order as
    // MapCounterparts, which must have filled the map for the entire hierarchy beforehand.
    template <class Expect>
    void CheckComponents(GameObject& original, GameObject& copy, const Expect& expect,
                         std::set<std::string>& types) {
        const auto& from = original.components();
        const auto& to = copy.components();
        // Bounded by both lists, because a difference in size has already been reported by
        // MapCounterparts without stopping this walk.
        for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
            Component& o = *from[i];
            Component& c = *to[i];
            // Recorded before the table lookup, so a type with no row still reaches the set and
            // the first test can ask for it to be listed.
            const std::string type = o.TypeName();
            types.insert(type);
            auto row = ReferenceFields().find(type);
            if (row != ReferenceFields().end())
                for (const auto& [field, read] : row->second) {
                    const std::vector<const void*> was = read(o);
                    const std::vector<const void*> now = read(c);
                    // Must come before the loop, which indexes both lists with the same k. On
                    // failure it leaves this call, so the object's remaining components and its
                    // children are skipped.
                    ASSERT_EQ(was.size(), now.size()) << type << "." << field;
                    for (std::size_t k = 0; k < was.size(); ++k)
                        EXPECT_EQ(now[k], expect(was[k]))
                            << type << "." << field << "[" << k << "] on '" << original.name
                            << "': the copy must point into the copy when the field pointed into the "
                               "template, and stay put otherwise";
                }
            // The second check goes through the component's own declaration. The table finds a
            // field that the declaration lacks; this one finds a declared reference that was not
            // redirected, even if the table doesn't list it.
            DeclaredRefs declaredWas, declaredNow;
            o.Fields(declaredWas);
            c.Fields(declaredNow);
            ASSERT_EQ(declaredWas.seen.size(), declaredNow.seen.size())
                << type << " on '" << original.name << "'";
            // A declared reference has no name here, so a failure reports its position among the
            // non-null ones.
            for (std::size_t k = 0; k < declaredWas.seen.size(); ++k)
                EXPECT_EQ(declaredNow.seen[k], expect(declaredWas.seen[k]))
                    << type << " declared reference " << k << " on '" << original.name << "'";
        }
        for (int i = 0; i < original.transform()->childCount() && i < copy.transform()->childCount(); ++i)
            CheckComponents(*original.transform()->GetChild(i)->gameObject(),
                            *copy.transform()->GetChild(i)->gameObject(), expect, types);
    }

    /// A fresh device store for each test, removed after the engine has closed it.
    struct Folder {
        // The process id keeps test processes running side by side apart: process 4321 would use
        // saltline-clone-4321.
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("saltline-clone-" + std::to_string(::getpid()));
        ~Folder() { std::filesystem::remove_all(path); }
    } dir_;
    // Must stay declared after dir_. Members are destroyed in reverse order, so the engine is gone
    // before the folder holding its store is deleted.
    engine::Engine engine_{true, 1};
    // Borrowed from the engine, as is holder_ from the scene. Both are set in SetUp and not
    // deleted here.
    engine::Scene* scene_ = nullptr;
    GameObject* holder_ = nullptr;
};

TEST_F(CloneTest, EachRootCopyPointsIntoItselfAndLeavesTheOtherRootsAlone) {
    std::set<std::string> types;
    const std::vector<GameObject*> roots = Roots();
    // With a single root there would be no other root to point at, and the half of the test about
    // outside references would check nothing.
    ASSERT_GT(roots.size(), 1u);
    // One set collects the types over all roots, because the two checks that follow concern the
    // scene as a whole.
    for (GameObject* root : roots) CloneAndCheck(*root, types);

    // Every type the scene builds is either listed with its reference fields or known to hold none.
    for (const std::string& type : types)
        EXPECT_TRUE(ReferenceFields().count(type) || NoHandListedReferences().count(type))
            << type << ": list its reference fields in ReferenceFields (or in NoHandListedReferences)";
    // The reverse check: a row for a type that isn't met would never be read, so its fields would
    // look covered without being compared.
    for (const auto& [type, fields] : ReferenceFields())
        EXPECT_TRUE(types.count(type)) << type << " is listed but the game scene builds none";
}

TEST_F(CloneTest, AWholeSceneCopyPointsOnlyIntoItself) {
    // One root over everything, so that every reference the scene sets points into the template.
    GameObject* world = scene_->CreateObject("World");
    // The first test expects a reference between two roots to stay put, so it can't notice a
    // cross-root field missing from a declaration. Under one parent those targets are in the map
    // as well, and such a field fails by still pointing at the original. World is itself a root by
    // now and must not become its own child.
    for (GameObject* root : Roots())
        if (root != world) root->transform()->SetParent(world->transform());
    std::set<std::string> types;
    CloneAndCheck(*world, types);
    // Shows that the walk got down to real components. An empty World would pass every comparison
    // above.
    EXPECT_TRUE(types.count("Controller"));
}

}  // namespace
