// The scene's lifecycle order, transforms under parents, and cloning templates.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"

namespace {

using engine::GameObject;

/// Records every hook it receives into a shared journal as "name:Hook".
class Recorder : public engine::Cloneable<Recorder> {
public:
    // Cloning carries this pointer and the label over, so a copy writes to its template's journal
    // under the template's name. The clone test relies on that.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    GameObject* buddy = nullptr;  // a reference that cloning must remap
    const char* TypeName() const override { return "Recorder"; }
    // Copying leaves buddy pointing at whatever the original pointed at. The remap swaps it for
    // the matching copy when the target was cloned too, and leaves it as it is when the target
    // lies outside the cloned hierarchy.
    void RemapReferences(const engine::CloneMap& map) override { engine::RemapRef(buddy, map); }

protected:
    // Does nothing while journal is null, so a hook that arrives before Add has filled in the
    // fields goes unrecorded instead of crashing.
    void Note(const char* hook) {
        if (journal) journal->push_back(label + ":" + hook);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
};

// Gives each test its own engine, scene and journal, so objects and hook records do not carry over
// from one test to the next.
class SceneTest : public ::testing::Test {
protected:
    // Must stay declared before scene: members are initialised in declaration order, and scene is
    // bound by a call on this engine.
    engine::Engine engine{true, 1};
    engine::Scene& scene = engine.NewScene("test");
    std::vector<std::string> journal;

    // Sets the journal and label after AddComponent returns, so hooks run inside that call are not
    // recorded. A test that wants to see Awake has to hold the hooks back with BeginBuilding or
    // add the component to an inactive object.
    Recorder* Add(GameObject* obj, const std::string& label) {
        auto* r = obj->AddComponent<Recorder>();
        r->journal = &journal;
        r->label = label;
        return r;
    }
};

TEST_F(SceneTest, BuildingHoldsHooksBackThenRunsAwakeAndEnableInCreationOrder) {
    scene.BeginBuilding();
    GameObject* a = scene.CreateObject("a");
    GameObject* b = scene.CreateObject("b");
    GameObject* off = scene.CreateObject("off");
    // Switched off before its component is added and before building ends, so FinishBuilding must
    // pass it over entirely, without even an Awake.
    off->SetActive(false);
    Add(a, "a");
    Add(b, "b");
    Add(off, "off");
    EXPECT_TRUE(journal.empty());
    scene.FinishBuilding();
    // Awake and OnEnable come as a pair for one object before the next object's pair begins; it is
    // not all Awakes first and then all OnEnables.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));

    journal.clear();
    engine.RunFrame(1.0 / 60);
    // Every Start of a frame comes before the first Update; LateUpdate after all Updates.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Start", "b:Start", "a:Update", "b:Update", "a:LateUpdate",
                                                 "b:LateUpdate"}));
    journal.clear();
    off->SetActive(true);  // an inactive object wakes on its first activation
    EXPECT_EQ(journal, (std::vector<std::string>{"off:Awake", "off:OnEnable"}));
}

TEST_F(SceneTest, ActivationFollowsTheParentAndRunsAtOnce) {
    GameObject* parent = scene.CreateObject("parent");
    GameObject* child = scene.CreateObject("child", parent);
    Add(parent, "p");
    Add(child, "c");
    journal.clear();

    parent->SetActive(false);
    // The parent's hook runs before the child's, and both have run by the time SetActive returns,
    // with no frame in between.
    EXPECT_EQ(journal, (std::vector<std::string>{"p:OnDisable", "c:OnDisable"}));
    // The child's own flag is untouched by its parent; the state in the hierarchy combines the
    // two.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    journal.clear();
    child->SetActive(false);  // no change in hierarchy state: no hook
    EXPECT_TRUE(journal.empty());
    parent->SetActive(true);
    // The child's own flag was cleared while the parent was off, so the parent's return must not
    // bring the child back with it.
    EXPECT_EQ(journal, (std::vector<std::string>{"p:OnEnable"}));
    child->SetActive(true);
    // Looks at the last entry because the journal still holds p:OnEnable from the step before.
    EXPECT_EQ(journal.back(), "c:OnEnable");

    journal.clear();
    engine.RunFrame(1.0 / 60);
    parent->SetActive(false);
    engine.RunFrame(1.0 / 60);  // inactive: no Update
    // Two frames were run, the first with the parent active and the second with it inactive, so
    // exactly one Update is expected.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:Update"), 1);
}

TEST_F(SceneTest, DisabledComponentGetsNoUpdateAndStartWaitsForEnable) {
    GameObject* obj = scene.CreateObject("o");
    Recorder* r = Add(obj, "r");
    // Disabled before any frame has run, so Start is still owed. It must neither run in the coming
    // frame nor be lost: it comes in the first frame after enabling.
    r->SetEnabled(false);
    journal.clear();
    engine.RunFrame(1.0 / 60);
    EXPECT_TRUE(journal.empty());
    r->SetEnabled(true);
    engine.RunFrame(1.0 / 60);
    // OnEnable is recorded by SetEnabled itself; the other three come from the frame that follows.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
}

struct ParentCase {
    const char* name;
    bool worldPositionStays;
    glm::vec3 expectWorld;
    glm::vec3 expectLocal;
};

TEST_F(SceneTest, SetParentKeepsOrDropsTheWorldPlacement) {
    // Keeping the world place: (5,0) less the parent's (2,3) is (3,-3), turned back by 90 degrees
    // gives (-3,-3), and halved for scale 2 gives (-1.5,-1.5). Keeping the local place: (5,5)
    // doubled is (10,10), turned by 90 gives (-10,10), and shifted by (2,3) gives (-8,13).
    const ParentCase cases[] = {
        {"keeps world", true, {5, 0, 0}, {-1.5f, -1.5f, 0}},  // parent at (2,3), scale 2, rot 90
        {"keeps local", false, {2 - 10, 3 + 10, 0}, {5, 5, 0}},
    };
    for (const auto& c : cases) {
        GameObject* parent = scene.CreateObject("parent");
        parent->transform()->localPosition = {2, 3, 0};
        parent->transform()->localEulerAngles = {0, 0, 90};
        parent->transform()->localScale = {2, 2, 1};
        GameObject* obj = scene.CreateObject("obj");
        // The object has no parent yet, so this local position is also its world position at the
        // moment SetParent is called.
        obj->transform()->localPosition = c.worldPositionStays ? glm::vec3{5, 0, 0} : glm::vec3{5, 5, 0};
        obj->transform()->SetParent(parent->transform(), c.worldPositionStays);
        const glm::vec3 world = obj->transform()->position();
        const glm::vec3 local = obj->transform()->localPosition;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(world[i], c.expectWorld[i], 1e-4) << c.name;
            EXPECT_NEAR(local[i], c.expectLocal[i], 1e-4) << c.name;
        }
        // Keeping the world placement covers more than position: the parent's 90 degrees and its
        // scale of 2 must be cancelled in the child's local values, so that it still reads as
        // unturned and of size 1.
        if (c.worldPositionStays) {
            EXPECT_NEAR(obj->transform()->eulerAngles().z, 0.0f, 1e-4);
            EXPECT_NEAR(obj->transform()->lossyScale().x, 1.0f, 1e-5);
        }
    }
}

TEST_F(SceneTest, RememberedMatricesGiveTheBitsAFreshComputationGives) {
    // One chain reused (its matrices remembered between calls) and a fresh chain made for every
    // check: each change of any level must show in the reused one, to the bit, -0 included.
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> unit(-2.0f, 2.0f);
    GameObject* root = scene.CreateObject("root");
    GameObject* mid = scene.CreateObject("mid", root);
    GameObject* leaf = scene.CreateObject("leaf", mid);
    const std::array<GameObject*, 3> chain{root, mid, leaf};
    for (int round = 0; round < 300; ++round) {
        // The level goes by round modulo 3 and the kind of change by round modulo 4. As 3 and 4
        // share no factor, each of the three local fields gets changed on each level within 12
        // rounds.
        engine::Transform* t = chain[static_cast<std::size_t>(round % 3)]->transform();
        switch (round % 4) {
            case 0:
                t->localPosition = {unit(rng), unit(rng), 0.0f};
                break;
            case 1:
                // Rounds 1, 9, 17 and so on set -0, and rounds 5, 13 and so on a random angle of
                // up to 180 degrees either way. Since -0 == 0 holds, a change test made with ==
                // would miss a move between the two zeros.
                t->localEulerAngles.z = round % 8 == 1 ? -0.0f : 90.0f * unit(rng);
                break;
            case 2:
                // A y scale of -0 flattens the level and leaves its matrix without an inverse. It
                // stays in place until the same level is scaled again, so later rounds read
                // through it too.
                t->localScale = {unit(rng), round % 8 == 2 ? -0.0f : unit(rng), 1.0f};
                break;
            case 3:
                leaf->transform()->SetPosition({unit(rng), unit(rng), 0.0f});
                break;
        }
        // Starts as null, so the first object made is a root; each further one goes under the one
        // before, and the loop ends with the leaf in fresh.
        GameObject* fresh = nullptr;
        for (const GameObject* level : chain) {
            fresh = scene.CreateObject("fresh", fresh);
            fresh->transform()->localPosition = level->transform()->localPosition;
            fresh->transform()->localEulerAngles = level->transform()->localEulerAngles;
            fresh->transform()->localScale = level->transform()->localScale;
        }
        const glm::mat4 reused = leaf->transform()->localToWorldMatrix();
        const glm::mat4 expected = fresh->transform()->localToWorldMatrix();
        // Bytes are compared, not values: == would take -0 for 0 and would call two identical NaNs
        // different.
        ASSERT_EQ(std::memcmp(&reused, &expected, sizeof reused), 0) << "round " << round;
        const glm::vec3 world{unit(rng), unit(rng), 0.0f};
        // Checks the remembered inverse, which the matrix comparison above does not reach.
        const glm::vec3 a = leaf->transform()->InverseTransformPoint(world);
        const glm::vec3 b = fresh->transform()->InverseTransformPoint(world);
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "round " << round;
    }
}

/// The placement of one level as glm builds it: translate, then rotate about z, then scale.
glm::mat4 GlmLocal(const engine::Transform& t) {
    // Each glm call multiplies on the right, so a point is scaled first, then turned, then
    // shifted. Only the z angle is used; angles about x and y do not enter the result.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.localPosition);
    m = glm::rotate(m, glm::radians(t.localEulerAngles.z), glm::vec3(0, 0, 1));
    return glm::scale(m, t.localScale);
}

// Stricter than == for zeros, as -0 and 0 differ, and looser for NaNs, as two with the same bits
// agree. It suits types made of plain floats with no padding, as the glm vectors and matrices here
// are.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(SceneTest, PlacementReadsGiveTheBitsOfGlmsProducts) {
    // A child under a root, as every fish sits under its pool holder. Rows run in sequence, so a
    // remembered matrix, heading or axis from the row before must give way to the new values.
    struct Row {
        glm::vec3 parentPosition;
        float parentZ;
        glm::vec3 parentScale;
        glm::vec3 childPosition;
        float childZ;
        glm::vec3 childScale;
    };
    const Row rows[] = {
        {{0, 0, 0}, 0.0f, {1, 1, 1}, {3, -2, 0}, 30.0f, {1, 1, 1}},              // a still identity parent
        {{0, 0, 0}, 0.0f, {1, 1, 1}, {3.5f, -2, 0}, 30.0f, {1, 1, 1}},           // the child moved only
        {{0, 0, 0}, 0.0f, {1, 1, 1}, {3.5f, -2, 0}, 31.0f, {1, -1, 1}},          // ... turned, flipped
        {{-0.0f, 0, 0}, -0.0f, {1, 1, 1}, {-0.0f, 0, -0.0f}, -0.0f, {1, 1, 1}},  // signed zeros
        {{2, 3, 0}, 90.0f, {2, 2, 1}, {1, 1, 0}, 180.0f, {1, 0.5f, 1}},    // the parent moved and turned
        {{2, 3, 0}, 45.0f, {2, 2, 1}, {1, 1, 0}, 180.0f, {1, 0.5f, 1}},    // only the parent turned
        {{2, 3, 0}, 90.0f, {2, -0.0f, 1}, {1, 1, 0}, 1.0e5f, {-1, 1, 1}},  // a flattened parent
        {{1e6f, -4, 0}, -725.5f, {0.25f, 3, 1}, {-7, 1e-3f, 0}, 270.0f, {3, 3, 1}},
        {{0, 0, 0}, 0.0f, {1, 1, 1}, {3, -2, 0}, 30.0f, {1, 1, 1}},  // back to the first row
    };
    GameObject* root = scene.CreateObject("root");
    GameObject* child = scene.CreateObject("child", root);
    engine::Transform* p = root->transform();
    engine::Transform* c = child->transform();
    const glm::vec3 step{0.75f, -0.25f, 0.0f};
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE("row " + std::to_string(index++));
        p->localPosition = row.parentPosition;
        p->localEulerAngles.z = row.parentZ;
        p->localScale = row.parentScale;
        c->localPosition = row.childPosition;
        c->localEulerAngles.z = row.childZ;
        c->localScale = row.childScale;
        for (int again = 0; again < 2; ++again) {  // the second reads come from what was remembered
            const glm::mat4 parent = GlmLocal(*p);
            const glm::mat4 world = parent * GlmLocal(*c);
            EXPECT_TRUE(SameBits(c->localToWorldMatrix(), world));
            EXPECT_TRUE(SameBits(c->position(), glm::vec3(parent * glm::vec4(c->localPosition, 1.0f))));
            // right(): the first column carried through the parent term by term, then normalised.
            const glm::vec4 own = GlmLocal(*c)[0];
            // The order of the additions decides the rounding, so it must stay as written. The
            // last term stays although own.w is 0: it can change the sign of a zero, and an
            // infinite shift times 0 gives NaN.
            const glm::vec3 axis(parent[0] * own.x + parent[1] * own.y + parent[2] * own.z +
                                 parent[3] * own.w);
            // A NaN length also fails the > 0 test below, so both a vanished axis and a broken one
            // fall back to (1, 0, 0).
            const float length = glm::length(axis);
            EXPECT_TRUE(SameBits(c->right(), length > 0.0f ? axis / length : glm::vec3(1, 0, 0)));
        }
        // Translate: along the child's heading in world space, back into the parent's space.
        const glm::mat4 parent = GlmLocal(*p);
        // The heading is the plain sum of the two angles, so scale and flips neither bend nor
        // stretch the step. With the parent at 90 and the child at 180 it is 270 degrees, and
        // (0.75, -0.25) becomes about (-0.25, -0.75) in the world. Through the parent's inverse,
        // with scale 2, the local position goes from (1, 1) to about (0.625, 1.125).
        const float heading = glm::radians(p->localEulerAngles.z + c->localEulerAngles.z);
        const float cs = std::cos(heading), sn = std::sin(heading);
        const glm::vec3 from(parent * glm::vec4(c->localPosition, 1.0f));
        const glm::vec3 to = from + glm::vec3(step.x * cs - step.y * sn, step.x * sn + step.y * cs, step.z);
        // Worked out before Translate is called, because Translate overwrites the local position
        // it is computed from.
        const glm::vec3 expected(glm::inverse(parent) * glm::vec4(to, 1.0f));
        c->Translate(step);
        EXPECT_TRUE(SameBits(c->localPosition, expected));
    }
}

TEST_F(SceneTest, AStepUnderARootThatOnlyShiftsGivesTheBitsOfGlmsProducts) {
    // Under a root that only shifts, a step is two sums instead of two products: every point where
    // a zero's sign or a point off the finite floats would tell them apart must come out as glm's.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float big = std::numeric_limits<float>::max();
    // The root's angle and scale are left at their defaults throughout, so the shift is all that
    // varies. At 1e30 the shift swallows a small point: 3 + 1e30 is 1e30, and shifting back gives
    // 0, not 3. That loss must be reproduced, so adding the step straight to the local position
    // would not do.
    const glm::vec3 roots[] = {
        {0, 0, 0},      // the pool's holders: the inverse shifts by -0
        {2, -3, 0},     //
        {0, 0, 5},      //
        {-0.0f, 1, 0},  // a -0 shift forward
        {1e30f, -1e-30f, 0},
    };
    // An infinite x spoils the other coordinates in a real matrix product, since 0 times infinity
    // is NaN, whereas a plain sum would leave y and z finite. The largest float gets there by
    // overflow, when the step of the same size is added at heading 0. The point (-1e30, 1e-30)
    // cancels the last root's shift to exact zeros.
    const glm::vec3 points[] =
        {
            {3, -2, 0},      {0, 0, 0},           {-0.0f, -0.0f, -0.0f}, {-0.75f, 0, 0},
            {-2.75f, 3, -5}, {1e-40f, 0, 0},      {big, 0, 0},           {inf, 0, 0},
            {0, nan, 0},     {-1e30f, 1e-30f, 0}, {-0.0f, 3, 0},  // with a -0 shift, the sum would keep the
                                                                  // -0 that the product loses
        };
    const glm::vec3 steps[] = {{0.75f, 0, 0}, {-0.0f, 0, 0}, {0.5f, -0.25f, -0.0f}, {big, 0, 0}, {0, nan, 0}};
    // Of these, 0 alone has an exactly zero sine. 90 and 180 degrees are not exact in radians, so
    // their cosine or sine comes out tiny but not zero.
    const float headings[] = {0.0f, 90.0f, 180.0f, 30.0f};
    GameObject* root = scene.CreateObject("root");
    engine::Transform* c = scene.CreateObject("child", root)->transform();
    engine::Transform* p = root->transform();
    for (const glm::vec3& shift : roots)
        for (const glm::vec3& point : points)
            for (const glm::vec3& step : steps)
                for (const float heading : headings) {
                    p->localPosition = shift;
                    // Has to be set again for each combination, as the Translate below moves the
                    // child.
                    c->localPosition = point;
                    c->localEulerAngles.z = heading;
                    const glm::mat4 parent = GlmLocal(*p);
                    const float turn = glm::radians(p->localEulerAngles.z + heading);
                    const float cs = std::cos(turn), sn = std::sin(turn);
                    const glm::vec3 from(parent * glm::vec4(point, 1.0f));
                    const glm::vec3 to =
                        from + glm::vec3(step.x * cs - step.y * sn, step.x * sn + step.y * cs, step.z);
                    const glm::vec3 expected(glm::inverse(parent) * glm::vec4(to, 1.0f));
                    c->Translate(step);
                    // Not a number either way where glm's is not: its sums, lane by lane, may
                    // hand on another of the NaNs met than the four-lane products do.
                    glm::vec3 got = c->localPosition;
                    // Only a pair that is NaN on both sides is evened out; a NaN on one side alone
                    // still fails the comparison.
                    for (int k = 0; k < 3; ++k)
                        if (std::isnan(got[k]) && std::isnan(expected[k])) got[k] = expected[k];
                    ASSERT_TRUE(SameBits(got, expected))
                        << "root (" << shift.x << ", " << shift.y << ", " << shift.z << "), point ("
                        << point.x << ", " << point.y << ", " << point.z << "), step (" << step.x << ", "
                        << step.y << ", " << step.z << "), heading " << heading << ": got ("
                        << c->localPosition.x << ", " << c->localPosition.y << ", " << c->localPosition.z
                        << ")";
                }
}

TEST_F(SceneTest, ARootsRememberedMatricesGiveWayToAChangeAndItsUndoing) {
    // A child's reads lean on its root's remembered matrix and inverse. The root is moved, read in
    // one way or another while moved (each rebuilds a different part of what is remembered), and
    // moved back: the child's reads must come out as a fresh pair of objects gives them.
    struct Read {
        const char* name;
        // The lambdas in the table capture nothing, which is what lets them convert to this plain
        // function pointer.
        void (*read)(engine::Transform& root, engine::Transform& child);
    };
    const Read reads[] = {
        {"nothing", [](engine::Transform&, engine::Transform&) {}},
        {"the root's matrix", [](engine::Transform& r, engine::Transform&) { (void)r.localToWorldMatrix(); }},
        {"the root's inverse",
         [](engine::Transform& r, engine::Transform&) {
             (void)r.InverseTransformPoint({1, 2, 0});
         }},
        {"the root's axis", [](engine::Transform& r, engine::Transform&) { (void)r.up(); }},
        {"the child's step",
         [](engine::Transform&, engine::Transform& c) {
             c.Translate({0.5f, 0, 0});
         }},
        {"the child's place",
         [](engine::Transform&, engine::Transform& c) {
             c.SetPosition({4, -1, 0});
         }},
    };
    struct Move {
        const char* name;
        // Called with 1 and then with -1, which must restore the field to the bit: 2 + 1 - 1 is 2,
        // 0 + 40 - 40 is 0, and 1 * 2 * 0.5 is 1. Amounts that round would leave the root slightly
        // moved and weaken the test.
        void (*move)(engine::Transform& root, float amount);
    };
    const Move moves[] = {
        {"shifted", [](engine::Transform& r, float a) { r.localPosition.x += a; }},
        {"turned", [](engine::Transform& r, float a) { r.localEulerAngles.z += 40.0f * a; }},
        {"scaled", [](engine::Transform& r, float a) { r.localScale.y *= a > 0 ? 2.0f : 0.5f; }},
    };
    for (const Move& m : moves)
        for (const Read& r : reads) {
            SCOPED_TRACE(std::string(m.name) + ", reading " + r.name);
            // New objects for each pairing of move and read, so that nothing remembered in one
            // pairing can help or spoil the next.
            GameObject* root = scene.CreateObject("root");
            GameObject* child = scene.CreateObject("child", root);
            engine::Transform* p = root->transform();
            engine::Transform* c = child->transform();
            p->localPosition = {2, -3, 0};
            c->localPosition = {1, 1, 0};
            c->localEulerAngles.z = 30.0f;
            c->Translate({0.25f, 0, 0});  // the root's matrices remembered here
            m.move(*p, 1.0f);
            r.read(*p, *c);
            // The root's fields now equal those its matrices were first built from. Anything the
            // read in between rebuilt for the moved root is out of date again, even though the
            // root looks as it did at the start.
            m.move(*p, -1.0f);
            GameObject* freshRoot = scene.CreateObject("freshRoot");
            GameObject* fresh = scene.CreateObject("fresh", freshRoot);
            freshRoot->transform()->localPosition = p->localPosition;
            freshRoot->transform()->localEulerAngles = p->localEulerAngles;
            freshRoot->transform()->localScale = p->localScale;
            // Copied from the child as it now stands, since two of the reads move it. Its scale
            // needs no copying, as no step here changes it from the default.
            fresh->transform()->localPosition = c->localPosition;
            fresh->transform()->localEulerAngles = c->localEulerAngles;
            EXPECT_TRUE(SameBits(c->position(), fresh->transform()->position()));
            EXPECT_TRUE(SameBits(c->right(), fresh->transform()->right()));
            // Reads alone do not show a wrong inverse. A step and a placement both go from world
            // space back into the root's space, so their local results do.
            c->Translate({0.5f, -0.25f, 0});
            fresh->transform()->Translate({0.5f, -0.25f, 0});
            EXPECT_TRUE(SameBits(c->localPosition, fresh->transform()->localPosition));
            c->SetPosition({-7, 2, 0});
            fresh->transform()->SetPosition({-7, 2, 0});
            EXPECT_TRUE(SameBits(c->localPosition, fresh->transform()->localPosition));
        }
}

TEST_F(SceneTest, WhichWayAnAxisPointsIsTheAnswerTheAxisGives) {
    // RightXAbove answers from the heading's cosine where that settles it: every heading, scale and
    // parent here must give what right().x > margin gives, near the vertical most of all.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The values near 90 straddle the margins below. The cosine of 89.99 degrees is about 1.7e-4,
    // above 1e-4; that of 89.999 is about 1.7e-5, between 1e-4 and 1e-5; that of 89.9999 is about
    // 1.7e-6, above 0 alone.
    std::vector<float> headings = {0.0f,     -0.0f,    30.0f,   89.9f,  89.94f, 89.99f, 89.999f,  89.9999f,
                                   90.0f,    90.0001f, 90.001f, 90.06f, 180.0f, -90.0f, 269.999f, 270.0f,
                                   270.001f, 450.0f,   -270.0f, 1.0e5f, 3.0e7f, inf,    nan};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> any(-720.0f, 720.0f);
    std::uniform_real_distribution<float> nearVertical(-0.1f, 0.1f);
    for (int k = 0; k < 200; ++k) headings.push_back(any(rng));
    // Odd rounds fall within a tenth of a degree of 90 and even ones of 270, the two headings
    // where the sign of the axis's x turns over.
    for (int k = 0; k < 200; ++k) headings.push_back((k % 2 ? 90.0f : 270.0f) + nearVertical(rng));
    // The extremes break the rule that a scale cancels out in normalising. The square of 1e20
    // overflows a float, so the length is infinite and the axis divides down to 0. A scale of -0
    // leaves no length and gives the fallback (1, 0, 0), whose x is above all the margins even at
    // heading 180.
    const float scales[] = {1.0f, -1.0f, 0.5f, 3.0f, 1e-16f, 1e20f, -0.0f, nan};
    // With -1 the answer is yes almost everywhere, and the strict comparison matters: at heading
    // 180 an x of exactly -1 is not above it.
    const float margins[] = {0.0f, 1e-5f, 1e-4f, 0.5f, -1.0f};
    struct Parent {
        const char* name;
        int depth;  // 0: none, 1: a root, 2: under a root
        glm::vec3 position;
        float z;
        glm::vec3 scale;
    };
    // A mirrored root turns the answer round: heading 0 then points to -x. An infinite shift or
    // depth meets a zero in the sum for the axis and makes it NaN, so right() falls back to (1, 0,
    // 0) whatever the heading, and the cosine must not be trusted there.
    const Parent parents[] = {
        {"none", 0, {0, 0, 0}, 0.0f, {1, 1, 1}},
        {"a still root", 1, {0, 0, 0}, 0.0f, {1, 1, 1}},
        {"a shifted root", 1, {5, -3, 0}, -0.0f, {1, 1, 7}},
        {"a turned root", 1, {0, 0, 0}, 30.0f, {1, 1, 1}},
        {"a scaled root", 1, {0, 0, 0}, 0.0f, {2, 0.01f, 1}},
        {"a mirrored root", 1, {0, 0, 0}, 0.0f, {-1, 1, 1}},
        {"a root out at infinity", 1, {inf, 0, 0}, 0.0f, {1, 1, 1}},
        {"a root of infinite depth", 1, {0, 0, 0}, 0.0f, {1, 1, inf}},
        {"under a root", 2, {1, 1, 0}, 0.0f, {1, 1, 1}},
    };
    for (const Parent& parent : parents) {
        SCOPED_TRACE(parent.name);
        // At depth 0 both pointers stay null and the fish is itself a root. At depth 1 the holder
        // is the root. At depth 2 the placement goes on the holder, below a root left at its
        // defaults.
        GameObject* top = parent.depth > 0 ? scene.CreateObject("top") : nullptr;
        GameObject* holder = parent.depth > 1 ? scene.CreateObject("holder", top) : top;
        if (holder) {
            holder->transform()->localPosition = parent.position;
            holder->transform()->localEulerAngles.z = parent.z;
            holder->transform()->localScale = parent.scale;
        }
        GameObject* fish = scene.CreateObject("fish", holder);
        engine::Transform* t = fish->transform();
        for (const float sx : scales)
            for (const float heading : headings) {
                // The flipped y scale must have no effect, as the right axis comes from the first
                // column of the local matrix, which y scale does not touch.
                t->localScale = {sx, -1.0f, 1.0f};
                t->localEulerAngles.z = heading;
                for (const float margin : margins) {
                    ASSERT_EQ(t->RightXAbove(margin), t->right().x > margin)
                        << "heading " << heading << ", scale " << sx << ", margin " << margin;
                }
            }
    }
}

TEST_F(SceneTest, AStepAndTheFacingAskedTogetherGiveWhatTheyGiveApart) {
    // TranslateThenRightXAbove against Translate then RightXAbove on a twin, to the bit, under every
    // kind of parent: the shared look at the parent must not let a changed root slip through.
    const float inf = std::numeric_limits<float>::infinity();
    struct Parent {
        const char* name;
        int depth;  // 0: none, 1: a root, 2: under a root
        glm::vec3 position;
        float z;
        glm::vec3 scale;
    };
    const Parent parents[] = {
        {"none", 0, {0, 0, 0}, 0.0f, {1, 1, 1}},
        {"a still root", 1, {0, 0, 0}, 0.0f, {1, 1, 1}},
        {"a shifted root", 1, {5, -3, 0}, -0.0f, {1, 1, 7}},
        {"a turned root", 1, {0, 0, 0}, 30.0f, {1, 1, 1}},
        {"a mirrored root", 1, {0, 0, 0}, 0.0f, {-1, 1, 1}},
        {"a root out at infinity", 1, {inf, 0, 0}, 0.0f, {1, 1, 1}},
        {"under a root", 2, {1, 1, 0}, 0.0f, {1, 1, 1}},
    };
    const float headings[] = {0.0f, -0.0f, 30.0f, 90.0f, 90.001f, 180.0f, 269.999f, 1.0e5f};
    const glm::vec3 steps[] = {{0.75f, 0, 0}, {-0.0f, 0, 0}, {0.5f, -0.25f, 0}};
    for (const Parent& parent : parents) {
        SCOPED_TRACE(parent.name);
        // Index 0 takes the joined call and index 1 the two separate ones. Each has its own
        // parents, so a read made for one twin cannot refresh what the other's root remembers.
        engine::Transform* fish[2] = {};
        GameObject* holders[2] = {};
        for (int k = 0; k < 2; ++k) {
            GameObject* top = parent.depth > 0 ? scene.CreateObject("top") : nullptr;
            holders[k] = parent.depth > 1 ? scene.CreateObject("holder", top) : top;
            if (holders[k]) {
                holders[k]->transform()->localPosition = parent.position;
                holders[k]->transform()->localEulerAngles.z = parent.z;
                holders[k]->transform()->localScale = parent.scale;
            }
            fish[k] = scene.CreateObject("fish", holders[k])->transform();
            // Set once and not reset between rounds, so the steps add up and a difference in one
            // round would carry into the later ones.
            fish[k]->localPosition = {3, -2, 0};
        }
        // Counted up inside the first condition below, so it moves only when there is a holder.
        // Without a parent it stays 0, and the fish then keeps an x scale of -1 throughout.
        int round = 0;
        for (const float heading : headings)
            for (const glm::vec3& step : steps) {
                // Every few rounds the parent moves, is mirrored up or down or turns between the
                // reads, after both have remembered it: each of its values must be seen.
                if (holders[0] && ++round % 5 == 0)
                    for (GameObject* h : holders) h->transform()->localPosition.x += 0.5f;
                // With 24 rounds this strikes at 3, 10, 17 and 24, while the shift comes at 5, 10,
                // 15 and 20 and the turn at 4 and 15. Most changes therefore come alone, but round
                // 10 shifts and mirrors at once and round 15 shifts and turns.
                if (holders[0] && round % 7 == 3)
                    for (GameObject* h : holders) h->transform()->localScale.y *= -1.0f;
                if (holders[0] && round % 11 == 4)
                    for (GameObject* h : holders) h->transform()->localEulerAngles.z += 15.0f;
                for (engine::Transform* t : fish) {
                    t->localEulerAngles.z = heading;
                    t->localScale = {round % 3 == 0 ? -1.0f : 1.0f, 1.0f, 1.0f};
                }
                const bool together = fish[0]->TranslateThenRightXAbove(step, 1e-5f);
                fish[1]->Translate(step);
                const bool apart = fish[1]->RightXAbove(1e-5f);
                ASSERT_EQ(together, apart) << "heading " << heading;
                // The facing alone would not show a wrong step, so the positions are compared to
                // the bit as well.
                ASSERT_TRUE(SameBits(fish[0]->localPosition, fish[1]->localPosition))
                    << "heading " << heading;
            }
    }
}

TEST_F(SceneTest, RotationReadsBackInZeroTo360) {
    GameObject* obj = scene.CreateObject("o");
    obj->transform()->SetEulerAngles({0, 0, -30});
    EXPECT_NEAR(obj->transform()->eulerAngles().z, 330.0f, 1e-4);
    GameObject* child = scene.CreateObject("c", obj);
    child->transform()->localEulerAngles = {0, 0, -40};
    // -30 and -40 add up to -70, which reads back as 290.
    EXPECT_NEAR(child->transform()->eulerAngles().z, 290.0f, 1e-4);
    child->transform()->SetEulerAngles({0, 0, 10});
    // To stand at 10 in the world under a parent turned by -30, the child needs 10 + 30 = 40 of
    // its own.
    EXPECT_NEAR(child->transform()->localEulerAngles.z, 40.0f, 1e-4);
}

TEST_F(SceneTest, ParentingUnderADescendantIsRefused) {
    GameObject* a = scene.CreateObject("a");
    GameObject* b = scene.CreateObject("b", a);
    // b already hangs under a, so accepting this would close a loop. The call must leave both
    // links as they were.
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(b->transform()->parent(), a->transform());
    // An index past the end or below zero gives null, so callers can probe without checking
    // childCount first.
    EXPECT_EQ(a->transform()->GetChild(5), nullptr);
    EXPECT_EQ(a->transform()->GetChild(-1), nullptr);
}

TEST_F(SceneTest, CloneCopiesTheHierarchyAndRemapsInnerReferences) {
    // Holding the hooks back lets the template be filled in and switched off before any hook could
    // run on it.
    scene.BeginBuilding();
    GameObject* outside = scene.CreateObject("outside");
    GameObject* tmpl = scene.CreateObject("FISH");
    tmpl->tag = "FISH";
    GameObject* fin = scene.CreateObject("fin", tmpl);
    fin->transform()->localPosition = {1, 2, 0};
    Recorder* r = Add(tmpl, "tmpl");
    r->buddy = fin;
    Recorder* r2 = Add(fin, "fin");
    // Points outside the template's hierarchy on purpose, the counterpart to r's reference to the
    // inner fin.
    r2->buddy = outside;
    tmpl->SetActive(false);
    scene.FinishBuilding();
    journal.clear();

    GameObject* copy = scene.Instantiate(*tmpl, outside);
    EXPECT_TRUE(journal.empty()) << "an inactive template makes an inactive copy with no hooks";
    ASSERT_EQ(copy->transform()->childCount(), 1);
    GameObject* copyFin = copy->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(copy->tag, "FISH");
    EXPECT_EQ(copy->transform()->parent(), outside->transform());
    EXPECT_EQ(copy->GetComponent<Recorder>()->buddy, copyFin) << "inner reference points into the copy";
    EXPECT_EQ(copyFin->GetComponent<Recorder>()->buddy, outside) << "outer reference is kept";
    EXPECT_EQ(copyFin->transform()->localPosition, glm::vec3(1, 2, 0));

    copy->SetActive(true);
    // These entries come from the copies, which share the template's labels; the template itself
    // is still inactive. This is their first activation, so Awake comes with it, the parent's pair
    // before the child's.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"tmpl:Awake", "tmpl:OnEnable", "fin:Awake", "fin:OnEnable"}));
}

TEST(Time, FixedStepsFollowScaledTime) {
    engine::Time t;
    int steps = 0;
    for (int i = 0; i < 60; ++i) steps += t.BeginFrame(1.0 / 60, 0);
    EXPECT_EQ(steps, 50);  // one second of 0.02 s steps
    // Scale and step shrink by the same factor: a real second now holds 0.3 s of scaled time, cut
    // into steps of 0.006 s, which again makes 50. One step of slack is allowed because 0.02f *
    // 0.3f is rounded and the clock carries on from the first run.
    t.SetTimeScale(0.3f);
    t.SetFixedDeltaTime(0.02f * 0.3f);
    steps = 0;
    for (int i = 0; i < 60; ++i) steps += t.BeginFrame(1.0 / 60, 0);
    EXPECT_NEAR(steps, 50, 1);  // slow motion: as many, finer steps
    EXPECT_NEAR(t.deltaTime, 0.3f / 60, 1e-6);
    EXPECT_NEAR(t.unscaledDeltaTime, 1.0f / 60, 1e-6);
    // The cap shows in the unscaled delta too, so code that ignores slow motion is also spared the
    // five-second jump.
    t.BeginFrame(5.0, 0);  // a stall is capped
    EXPECT_NEAR(t.unscaledDeltaTime, engine::Time::kMaximumDeltaTime, 1e-6);
}

TEST(Random, RangesIncludeBothEndsForFloatsAndExcludeTheTopForInts) {
    engine::Random r(7);
    bool sawTop = false;
    for (int i = 0; i < 200000; ++i) {
        const int v = r.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        const float f = r.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    // Both float ends are reachable: the step grid includes them.
    engine::Random tiny(3);
    // Stops at the first exact 1.0f; the bound keeps a generator that cannot reach the top from
    // looping for ever. The seed is fixed, so the outcome is the same on each run.
    for (int i = 0; i < 40000000 && !sawTop; ++i) sawTop = tiny.Range(0.0f, 1.0f) == 1.0f;
    EXPECT_TRUE(sawTop);
    // An empty range gives its lower end, although the top is otherwise excluded.
    EXPECT_EQ(r.Range(5, 5), 5);
    // The width of this range is 2^32 - 1, too large for a 32-bit int, so subtracting the ends as
    // ints would overflow.
    const int wide = r.Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
    // Two generators with one seed must give the same sequence, which is what makes seeded runs
    // repeatable.
    engine::Random a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

}  // namespace
