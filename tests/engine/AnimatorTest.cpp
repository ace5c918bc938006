// The animation state machine: states follow their bool conditions, a trigger fires once, an exit
// time brings a one-shot state back to idle, and poses blend the character's parts into place.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"

namespace {

using engine::GameObject;
using engine::animation::Animator;
using engine::animation::AnimatorState;
using engine::animation::PoseKey;

/// A character with an arm, posed by "IsReady" and "Shot" as the player on the boat is.
class AnimatorTest : public ::testing::Test {
protected:
    // The initialisers below build on one another in declaration order: the engine makes the
    // scene, the scene makes the character, and the arm and the animator hang on the character.
    // Reordering these members would read a pointer that is not set yet.
    engine::Engine engine{true, 1};
    engine::Scene* scene = &engine.NewScene("animator");
    GameObject* character = scene->CreateObject("Player");
    GameObject* arm = scene->CreateObject("Arm", character);
    Animator* animator = character->AddComponent<Animator>();
    std::vector<std::string> entered;

    // Parameters and states go in before the transitions that name them, because AddTransition
    // refuses a state that is not added yet or a condition on an unknown parameter.
    void SetUp() override {
        animator->AddBool("IsReady");
        animator->AddTrigger("Shot");
        animator->AddTrigger("Wave");
        // Idle has to be added first: the first state added is the one the animator starts in, and
        // the tests count on it.
        AddState("Idle", 1.0f, {0, 0, 0}, 0.0f);
        AddState("Ready", 1.0f, {0.5f, 0.2f, 0}, 60.0f);
        AddState("Shot", 0.5f, {0.8f, 0, 0}, -30.0f);
        AddState("Waving", 0.25f, {0, 0, 0}, 90.0f);
        // The 0.2 s is twelve frames at 60 a second. Transitions that give no duration take the
        // default, which the blend test relies on being 0.1 s, or six frames.
        animator->AddTransition(
            {.from = "Idle", .to = "Ready", .conditions = {{"IsReady", true}}, .duration = 0.2f});
        animator->AddTransition({.from = "Ready", .to = "Idle", .conditions = {{"IsReady", false}}});
        animator->AddTransition({.from = "Ready", .to = "Waving", .conditions = {{"Wave"}}});
        animator->AddTransition({.from = "Waving", .to = "Ready", .hasExitTime = true});
        // Leaving from any state lets a shot interrupt whatever is playing, and the zero duration
        // snaps the pose instead of blending. It is taken ahead of Ready's own way to Idle even
        // though that one was added earlier.
        animator->AddTransition(
            {.from = Animator::kAnyState, .to = "Shot", .conditions = {{"Shot"}}, .duration = 0});
        animator->AddTransition({.from = "Shot", .to = "Idle", .hasExitTime = true});
    }
    void AddState(const std::string& name, float length, glm::vec3 armAt, float armTurn) {
        AnimatorState s{.name = name, .length = length};
        // Each state poses the same arm, so its place and turn show which state, or which mix of
        // two, was applied last.
        s.pose.push_back(
            PoseKey{.target = arm->transform(), .localPosition = armAt, .localEulerAngles = {0, 0, armTurn}});
        // The name is captured by value because the parameter is a reference that ends with this
        // call, while the callback runs in later frames.
        s.onEnter = [this, name] { entered.push_back(name); };
        animator->AddState(std::move(s));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0 / 60.0);
    }
    std::string State() const { return animator->currentStateName(); }
    // The angle is wrapped into one turn, so a pose of -30 is read as 330 and expectations have to
    // be written that way.
    float ArmTurn() const { return arm->transform()->localEulerAnglesWrapped().z; }
};

TEST_F(AnimatorTest, BoolConditionsMoveBetweenStates) {
    Frames(1);
    EXPECT_EQ(State(), "Idle") << "the first state is the default";
    struct Step {
        bool isReady;
        const char* expect;
    };
    // The repeated true checks that a state is not entered again while its condition still holds,
    // which is why the entered list has one Ready for the first two steps. The steps are a frame
    // apart, far less than the 0.2 s blend, so the machine also has to change state in the middle
    // of a blend.
    for (const Step s :
         {Step{true, "Ready"}, Step{true, "Ready"}, Step{false, "Idle"}, Step{true, "Ready"}}) {
        animator->SetBool("IsReady", s.isReady);
        EXPECT_EQ(animator->GetBool("IsReady"), s.isReady);
        Frames(1);
        EXPECT_EQ(State(), s.expect) << "IsReady " << s.isReady;
    }
    EXPECT_EQ(entered, (std::vector<std::string>{"Idle", "Ready", "Idle", "Ready"}));
}

TEST_F(AnimatorTest, PoseBlendsIntoTheNewStateOverTheTransition) {
    Frames(1);
    animator->SetBool("IsReady", true);
    Frames(7);  // the transition frame, then 0.1 of its 0.2 s
    EXPECT_TRUE(animator->isBlending());
    // Six of the twelve blend frames are done, so the arm is about half way from 0 to 60 degrees.
    // The bounds around 30 are wide so that they don't depend on the exact easing.
    EXPECT_GT(ArmTurn(), 20.0f);
    EXPECT_LT(ArmTurn(), 40.0f);
    EXPECT_GT(arm->transform()->localPosition.x, 0.1f);
    // With the seven frames before, that is eighteen blend frames against the twelve needed, so
    // the pose must have landed exactly.
    Frames(12);
    EXPECT_FALSE(animator->isBlending());
    EXPECT_FLOAT_EQ(ArmTurn(), 60.0f);
    EXPECT_EQ(arm->transform()->localPosition, glm::vec3(0.5f, 0.2f, 0.0f));

    // Once posed, the arm is left to whoever moves it next.
    arm->transform()->localEulerAngles.z = 45.0f;
    Frames(3);
    EXPECT_FLOAT_EQ(ArmTurn(), 45.0f);

    // A blend turns the shorter way round: from 350 to Idle's 0 passes through 355, not 175.
    arm->transform()->localEulerAngles.z = 350.0f;
    animator->SetBool("IsReady", false);
    Frames(4);  // the transition frame, then half of its 0.1 s
    // Turning the long way round would bring the angle below 350, so these two bounds tell the
    // directions apart.
    EXPECT_GT(ArmTurn(), 350.0f);
    EXPECT_LT(ArmTurn(), 360.0f);
}

TEST_F(AnimatorTest, TriggerIsConsumedOnceAndWaitsForAWayOut) {
    Frames(1);
    animator->SetTrigger("Shot");
    animator->SetTrigger("Shot");
    Frames(1);
    EXPECT_EQ(State(), "Shot");
    EXPECT_FALSE(animator->IsTriggerSet("Shot"));
    // The shot lasts 30 frames, so 90 leave room for a second one if setting the trigger twice had
    // queued two.
    Frames(90);
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(entered, (std::vector<std::string>{"Idle", "Shot", "Idle"})) << "one shot for two triggers";

    // Idle has no way out on "Wave": the trigger waits, and fires once Ready can take it.
    entered.clear();
    animator->SetTrigger("Wave");
    Frames(10);
    EXPECT_EQ(State(), "Idle");
    EXPECT_TRUE(animator->IsTriggerSet("Wave"));
    animator->SetBool("IsReady", true);
    Frames(2);  // one transition a frame: Ready, then Waving
    EXPECT_EQ(entered, (std::vector<std::string>{"Ready", "Waving"}));
    EXPECT_FALSE(animator->IsTriggerSet("Wave"));

    animator->SetTrigger("Wave");
    animator->ResetTrigger("Wave");
    // Thirty frames also outlast the 0.25 s wave begun above, whose exit time leads back to Ready.
    Frames(30);
    EXPECT_EQ(State(), "Ready") << "a reset trigger fires nothing";
}

TEST_F(AnimatorTest, ExitTimeReturnsToIdleAfterTheStateHasPlayed) {
    struct Case {
        const char* name;
        float timeScale;
        bool unscaled;
        float seconds;  // real seconds the 0.5 s shot lasts
    };
    const Case cases[] = {
        {"normal time", 1.0f, false, 0.5f},
        {"slow motion", 0.5f, false, 1.0f},
        {"slow motion, real time", 0.5f, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.time.SetTimeScale(c.timeScale);
        animator->unscaledTime = c.unscaled;
        // The cases share one animator, so each is put back in Idle before its shot.
        animator->Play("Idle");
        animator->SetTrigger("Shot");
        Frames(1);
        ASSERT_EQ(State(), "Shot");
        // Adding 0.5 rounds to the nearest frame instead of cutting down: 0.5 s gives 30 frames
        // and 1.0 s gives 60. The checks then fall three frames before the end and one after it,
        // so small rounding in the summed time cannot tip them.
        const int frames = static_cast<int>(c.seconds * 60.0f + 0.5f);
        Frames(frames - 3);
        EXPECT_EQ(State(), "Shot");
        EXPECT_LT(animator->normalizedTime(), 1.0f);
        Frames(4);
        EXPECT_EQ(State(), "Idle");
    }
}

TEST_F(AnimatorTest, ShotWinsOverReadyLettingGoInTheSameFrame) {
    // Firing sets the trigger and clears IsReady together; the throw plays, then the character idles.
    animator->SetBool("IsReady", true);
    // Twenty frames finish the 0.2 s blend, so the arm starts from Ready's full pose when the shot
    // takes over.
    Frames(20);
    ASSERT_EQ(State(), "Ready");
    animator->SetTrigger("Shot");
    animator->SetBool("IsReady", false);
    Frames(1);
    EXPECT_EQ(State(), "Shot");
    EXPECT_FLOAT_EQ(ArmTurn(), 330.0f) << "a zero-length transition snaps to the pose (-30 reads 330)";
    // The shot takes 30 frames and the blend back to Idle six more, so after 40 the arm is at
    // rest.
    Frames(40);
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(ArmTurn(), 0.0f);
}

TEST_F(AnimatorTest, StateCallbackSeesItsNormalizedTime) {
    std::vector<float> seen;
    animator->FindState("Shot")->onUpdate = [&](float t) { seen.push_back(t); };
    Frames(1);
    animator->SetTrigger("Shot");
    // The first sample comes on the frame that enters the state and reads 0. Each later frame adds
    // 1/60 s of a 0.5 s state, or 1/30, so sample 15 reads 0.5.
    Frames(31);
    ASSERT_GE(seen.size(), 30u);
    EXPECT_FLOAT_EQ(seen.front(), 0.0f);
    EXPECT_NEAR(seen[15], 0.5f, 1e-3f);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
}

TEST_F(AnimatorTest, MistakesAreRefusedAndNamed) {
    Frames(1);
    struct Case {
        const char* name;
        void (*act)(Animator&);
        const char* logged;
    };
    const Case cases[] = {
        {"bool set as trigger", [](Animator& a) { a.SetTrigger("IsReady"); }, "needs a trigger"},
        {"trigger set as bool", [](Animator& a) { a.SetBool("Shot", true); }, "needs a bool"},
        {"unknown parameter", [](Animator& a) { a.SetBool("IsAiming", true); }, "needs a bool"},
        {"unknown state", [](Animator& a) { a.Play("Dive"); }, "names no state"},
        {"transition to nowhere",
         [](Animator& a) { a.AddTransition({.from = "Idle", .to = "Dive", .conditions = {{"IsReady"}}}); },
         "names a state not added yet"},
        {"transition on nothing", [](Animator& a) { a.AddTransition({.from = "Idle", .to = "Shot"}); },
         "would fire every frame"},
        {"transition on an unknown parameter",
         [](Animator& a) { a.AddTransition({.from = "Idle", .to = "Shot", .conditions = {{"Jump"}}}); },
         "not a parameter"},
        {"state twice", [](Animator& a) { a.AddState({.name = "Idle"}); }, "already added"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the log first makes sure the message found comes from this case and not from an
        // earlier one.
        engine.log.Clear();
        c.act(*animator);
        EXPECT_TRUE(engine.log.Contains(c.logged))
            << (engine.log.Lines().empty() ? "" : engine.log.Lines()[0].text);
        // A call that was logged but still took effect would show here: an accepted transition
        // without conditions, for example, would leave Idle within these frames.
        Frames(2);
        EXPECT_EQ(State(), "Idle");
        EXPECT_FALSE(animator->GetBool("IsReady"));
    }
}

TEST_F(AnimatorTest, DumpShowsTheStateAndParameters) {
    animator->SetBool("IsReady", true);
    Frames(2);
    nlohmann::json out;
    animator->Dump(out);
    EXPECT_EQ(out["state"], "Ready");
    EXPECT_EQ(out["parameters"]["IsReady"], true);
    // A trigger is dumped as a bool telling whether it is still waiting to be consumed.
    EXPECT_EQ(out["parameters"]["Shot"], false);
}

}  // namespace
