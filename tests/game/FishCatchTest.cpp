// The harpoon catching a fish: the sequence in its order, the target catch's extras, and the
// contacts that must catch nothing.

#include "PoolSeaFixture.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/CircleCollider.h"
#include "game/hunting/CameraManager.h"

namespace {

using testing_sea::SeaWorld;
using Fill = SeaWorld::Fill;

/// What had already happened when a catch particle appeared.
struct Seen {
    bool shown = false;
    std::size_t haptics = 0;
    float timeScale = 0.0f;
    int hitSounds = 0;
    bool fishMoving = true;
    bool fishColliderOn = true;
    const engine::Transform* fishParent = nullptr;
};
// The pool shows copies of the templates, and a probe on a copy has no link back to the fixture,
// so it leaves its notes in these file-level variables. SetUp clears both, so one pass can't read
// what another left.
Seen gSeen;
// While this is null the probe notes nothing. It holds one fish at a time, the last one handed out
// by FishAtTheHarpoon.
const Fish* gWatched = nullptr;

// Counts over the whole event log, not since the last call, so the tests compare running totals: 1
// after the first catch, and still 1 after a contact that is ignored.
int HitSounds(const engine::Engine& e) {
    int n = 0;
    for (const engine::AudioEvent& ev : e.audio.Events())
        if (ev.kind == engine::AudioEvent::Kind::Play && ev.clip == "Hit") ++n;
    return n;
}

/// Rides on the particle templates and notes the state of the watched fish when a particle shows.
class ParticleProbe : public engine::Cloneable<ParticleProbe> {
public:
    const char* TypeName() const override { return "ParticleProbe"; }

protected:
    // Runs in the middle of the catch, at the moment the particle is enabled. Whatever is set here
    // was therefore done before the particle, and whatever is missing came later. A second
    // particle overwrites the notes of the first.
    void OnEnable() override {
        if (!gWatched) return;
        gSeen.shown = true;
        gSeen.haptics = engine().platform.HapticLog().size();
        gSeen.timeScale = engine().time.timeScale;
        gSeen.hitSounds = HitSounds(engine());
        gSeen.fishMoving = gWatched->isMove;
        gSeen.fishColliderOn = gWatched->fishCollider->enabled();
        gSeen.fishParent = gWatched->transform()->parent();
    }
};

class FishCatchTest : public ::testing::Test {
protected:
    SeaWorld world;
    engine::GameObject* harpoon = nullptr;
    engine::Collider* harpoonCollider = nullptr;
    CameraManager* cameras = nullptr;

    // Clears the probe's notes before building, so particles enabled during the build are ignored.
    // The probes go on inside the callback that Build takes, because they must sit on the pool's
    // own templates.
    void SetUp() override {
        gSeen = {};
        gWatched = nullptr;
        world.Build(Fill::PoolOnly, 0, 1, [](SeaWorld& w) {
            w.pool->huntParticle->AddComponent<ParticleProbe>();
            w.pool->targetParticle->AddComponent<ParticleProbe>();
        });
        engine::Scene& scene = *world.engine->scene();
        harpoon = scene.CreateObject("Harpoon");
        harpoon->tag = "HARPOON";
        harpoon->transform()->localPosition = {30.0f, -10.0f, 0.0f};
        harpoonCollider = harpoon->AddComponent<engine::physics::CircleCollider>();
        harpoonCollider->SetEnabled(false);  // contacts come from the test, not the physics step
        // The catch looks for the equip point as child 4, so five children are needed and their
        // order matters.
        for (int i = 0; i < 5; ++i) scene.CreateObject("Point" + std::to_string(i), harpoon);
        // The harpoon is neither turned nor scaled, so this point lies at (30.8, -10, 0) in the
        // world, apart from the harpoon's own origin. A particle placed at the wrong one of the
        // two would show.
        harpoon->transform()->GetChild(4)->localPosition = {0.8f, 0.0f, 0.0f};  // the equip point

        engine::GameObject* director = scene.CreateObject("CameraManager");
        cameras = director->AddComponent<CameraManager>();
        // A camera's place in this list is its index, and the list must be long enough to hold
        // kShotCamera, whose noise the catch test reads.
        for (int i = 0; i < 4; ++i)
            cameras->CameraList.push_back(scene.CreateObject("Camera" + std::to_string(i))
                                              ->AddComponent<engine::camera::VirtualCamera>());
        world.gm->cameraManager = cameras;
    }

    /// A fish of `num` out right at the harpoon's tip, watched by the particle probe.
    Fish* FishAtTheHarpoon(int num) {
        // Half a unit to the right of the harpoon's origin at x = 30, so the fish's own place
        // differs from both the harpoon's and the equip point's.
        Fish* f = world.HandOut(num, {30.5f, -10.0f, 0.0f});
        gWatched = f;
        return f;
    }
};

// Runs the same catch twice, as an ordinary fish and as the target. The probe checks what came
// before the particle, and the lines after it check the final state.
TEST_F(FishCatchTest, ACatchRunsItsStepsInOrder) {
    struct Case {
        bool target;
        engine::HapticImpact impact;
        std::size_t hapticsBeforeParticle;
        float timeScaleAtParticle;
    };
    // The order of the impact differs. An ordinary catch shows its particle first and gives the
    // light impact afterwards, so 0 are logged at that moment. A target catch has already given
    // its heavy impact and slowed time to 0.3.
    const Case cases[] = {{false, engine::HapticImpact::Light, 0, 1.0f},
                          {true, engine::HapticImpact::Heavy, 1, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // The framework has already called this once for the test. Calling it again gives each
        // case a new world, so the totals of 1 below count one catch only.
        SetUp();
        // The fish needs a shield, as the catch is expected to switch it off. A negative number
        // would mean that no species has one.
        const int num = world.ShieldedSpecies();
        ASSERT_GE(num, 0);
        // For the ordinary case the target is set to the next species. The modulo wraps the last
        // number round to 0, so the value stays a valid species and still differs from num.
        world.engine->prefs.SetInt("TARGET", c.target ? num : (num + 1) % FishData::kSpeciesCount);
        Fish* f = FishAtTheHarpoon(num);
        ASSERT_NE(f->shield, nullptr);
        EXPECT_TRUE(f->shield->activeSelf());
        world.Frames(5);
        // Left running, this turn would keep changing the heading after the catch, and the heading
        // check after 60 frames would fail.
        world.engine->tweens.Rotate(f->transform(), {0.0f, 0.0f, 90.0f}, 1.0f);  // a turn under way
        // Place and heading are taken just before the contact, in world terms, so a change of
        // parent that moved or turned the fish would show.
        const glm::vec3 caughtAt = f->transform()->position();
        const float heading = f->transform()->eulerAngles().z;

        f->OnTriggerEnter(*harpoonCollider);

        // Everything up to the particle had happened when it showed.
        ASSERT_TRUE(gSeen.shown);
        EXPECT_EQ(gSeen.hitSounds, 1);
        EXPECT_FALSE(gSeen.fishColliderOn);
        EXPECT_FALSE(gSeen.fishMoving);
        EXPECT_EQ(gSeen.fishParent, harpoon->transform());
        EXPECT_EQ(gSeen.haptics, c.hapticsBeforeParticle);
        EXPECT_FLOAT_EQ(gSeen.timeScale, c.timeScaleAtParticle);
        // And afterwards: one impact of the right weight, the shield off, the fish held in place.
        const auto& haptics = world.engine->platform.HapticLog();
        ASSERT_EQ(haptics.size(), 1u);
        EXPECT_EQ(haptics[0].impact, c.impact);
        EXPECT_FALSE(f->shield->activeSelf());
        // A countdown at or below zero means that no upright pass is running, so nothing flips the
        // fish while it hangs.
        EXPECT_LE(f->fishAxisCountdown(), 0.0f);
        EXPECT_NEAR(glm::distance(f->transform()->position(), caughtAt), 0.0f, 1e-4f);

        // Half a step per level on top of 1: a level 1 fish gives 1.5, a level 4 fish gives 3.
        const float scale = static_cast<float>(f->FishLv) * 0.5f + 1.0f;
        engine::Transform* equip = harpoon->transform()->GetChild(4);
        const std::vector<engine::GameObject*>& shown =
            c.target ? world.pool->TargetParticleList : world.pool->HuntParticleList;
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE((c.target ? world.pool->HuntParticleList : world.pool->TargetParticleList).empty());
        EXPECT_EQ(shown[0]->transform()->localScale, glm::vec3(scale));
        EXPECT_EQ(shown[0]->transform()->position(), equip->position());
        // Both particles start at the equip point, but only the target's is attached to it and
        // moves along with the harpoon. The ordinary splash belongs to the sea and stays where the
        // catch happened.
        EXPECT_EQ(shown[0]->transform()->parent(), c.target ? equip : world.sea.fishParents->transform());
        const engine::camera::VirtualCamera* shot = cameras->Camera(CameraManager::kShotCamera);
        EXPECT_FLOAT_EQ(shot->noise.amplitudeGain, c.target ? 10.0f : 0.0f);
        EXPECT_FLOAT_EQ(shot->noise.frequencyGain, c.target ? 0.5f : 0.0f);

        // The fish no longer swims or turns: it hangs on the harpoon and moves with it.
        harpoon->transform()->localPosition += glm::vec3(5.0f, 2.0f, 0.0f);
        // Long enough for swimming or the interrupted turn to show. The fish may differ from its
        // old place only by the harpoon's own shift of (5, 2).
        world.Frames(60);
        EXPECT_NEAR(glm::distance(f->transform()->position(), caughtAt + glm::vec3(5.0f, 2.0f, 0.0f)), 0.0f,
                    1e-4f);
        EXPECT_NEAR(f->transform()->eulerAngles().z, heading, 1e-3f);

        // A second contact of the same flight (already caught) changes nothing.
        f->OnTriggerEnter(*harpoonCollider);
        EXPECT_EQ(HitSounds(*world.engine), 1);
        EXPECT_EQ(world.engine->platform.HapticLog().size(), 1u);
    }
}

// The first catch must not use up the harpoon. Both fish hang on it, and each has its own particle
// and its own hit sound.
TEST_F(FishCatchTest, TwoFishOfOneFlightAreBothCaught) {
    Fish* a = FishAtTheHarpoon(3);
    Fish* b = FishAtTheHarpoon(3);
    a->OnTriggerEnter(*harpoonCollider);
    b->OnTriggerEnter(*harpoonCollider);
    EXPECT_FALSE(a->isMove);
    EXPECT_FALSE(b->isMove);
    EXPECT_EQ(a->transform()->parent(), harpoon->transform());
    EXPECT_EQ(b->transform()->parent(), harpoon->transform());
    EXPECT_EQ(world.pool->HuntParticleList.size(), 2u);
    EXPECT_EQ(HitSounds(*world.engine), 2);
}

TEST_F(FishCatchTest, ContactsThatMustNotCatchLeaveTheFishSwimming) {
    struct Case {
        const char* tag;
        bool baitShot;
    };
    // The first row has the right tag and fails only through IsBait; in the others IsBait is off
    // and only the tag is wrong. Each condition is thus tested alone.
    const Case cases[] = {
        {"HARPOON", true}, {"FISH", false}, {"SHIELD", false}, {"", false}, {"BAIT", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        world.gm->IsBait = c.baitShot;
        harpoon->tag = c.tag;
        // The world is not rebuilt between rows, so the fish of earlier rows are still out and
        // each row needs a new one.
        Fish* f = FishAtTheHarpoon(5);
        f->OnTriggerEnter(*harpoonCollider);
        EXPECT_TRUE(f->isMove);
        EXPECT_TRUE(f->fishCollider->enabled());
        EXPECT_EQ(f->transform()->parent(), world.sea.fishParents->transform());
        EXPECT_TRUE(harpoon->activeSelf());
    }
    // These totals cover all the rows together: a single catch in any of them would leave a sound,
    // an impact or a particle.
    EXPECT_EQ(HitSounds(*world.engine), 0);
    EXPECT_TRUE(world.engine->platform.HapticLog().empty());
    EXPECT_FALSE(gSeen.shown);
}

TEST_F(FishCatchTest, AFishCaughtWhileFollowingABaitLetsItBe) {
    engine::GameObject* bait = world.engine->scene()->CreateObject("Bait");
    bait->transform()->localPosition = {34.0f, -12.0f, 0.0f};
    Fish* f = FishAtTheHarpoon(2);
    f->LookAtBait(bait);
    world.Frames(10);
    f->OnTriggerEnter(*harpoonCollider);
    // Read after the contact, since ten frames of following the bait may already have turned the
    // fish from its first heading.
    const float heading = f->transform()->eulerAngles().z;
    world.Frames(90);  // past two bait checks: none turns the caught fish
    EXPECT_NEAR(f->transform()->eulerAngles().z, heading, 1e-3f);
    // The catch ends the following from the fish's side only: the bait is neither switched off nor
    // moved.
    EXPECT_TRUE(bait->activeSelf());
    EXPECT_EQ(bait->transform()->position(), glm::vec3(34.0f, -12.0f, 0.0f));
}

// This harpoon has no children, so there is no child 4 to place the particle at, and the harpoon's
// own position is used instead.
TEST_F(FishCatchTest, AHarpoonWithoutItsEquipPointStillShowsTheSplash) {
    engine::GameObject* bare = world.engine->scene()->CreateObject("BareHarpoon");
    bare->tag = "HARPOON";
    // Far from the fish at x = 30.5, so the position check can't pass by the particle appearing at
    // the fish.
    bare->transform()->localPosition = {8.0f, -7.0f, 0.0f};
    auto* collider = bare->AddComponent<engine::physics::CircleCollider>();
    collider->SetEnabled(false);
    Fish* f = FishAtTheHarpoon(3);  // not the target (species 0)
    f->OnTriggerEnter(*collider);
    ASSERT_EQ(world.pool->HuntParticleList.size(), 1u);
    EXPECT_EQ(world.pool->HuntParticleList[0]->transform()->position(), glm::vec3(8.0f, -7.0f, 0.0f));
}

}  // namespace
