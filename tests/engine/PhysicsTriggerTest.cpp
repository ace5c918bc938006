// Trigger contacts: reported once per begin-overlap to both sides, after the step; shapes follow
// their transforms; inactive or disabled colliders are left out; handlers may take objects out.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::GameObject;
using engine::physics::BoxCollider;
using engine::physics::CapsuleCollider;
using engine::physics::CircleCollider;
using engine::physics::Rigidbody;

/// Writes "<own name><<other's tag>" for every contact, and for each Update "<own name>:Update".
class Probe : public engine::Cloneable<Probe> {
public:
    std::vector<std::string>* journal = nullptr;
    bool noteUpdates = false;
    const char* TypeName() const override { return "Probe"; }
    void OnTriggerEnter(engine::Collider& other) override {
        EXPECT_TRUE(gameObject()->activeInHierarchy()) << "a contact reached an inactive object";
        EXPECT_TRUE(other.gameObject()->activeInHierarchy()) << "a contact named an inactive object";
        if (journal) journal->push_back(gameObject()->name + "<" + other.gameObject()->tag);
    }

protected:
    void Update() override {
        if (noteUpdates && journal) journal->push_back(gameObject()->name + ":Update");
    }
};

/// Moves its object by `velocity` (units per scaled second) every frame.
class Mover : public engine::Cloneable<Mover> {
public:
    glm::vec2 velocity{0.0f};
    const char* TypeName() const override { return "Mover"; }

protected:
    void Update() override {
        transform()->localPosition += glm::vec3(velocity * engine().time.deltaTime, 0.0f);
    }
};

/// On a contact, does `act` to the other side's object or collider, or to its own object.
class Catcher : public engine::Cloneable<Catcher> {
public:
    enum class Act { DeactivateOther, DisableOthersCollider, DeactivateSelf, ReactivateOther };
    Act act = Act::DeactivateOther;
    const char* TypeName() const override { return "Catcher"; }
    void OnTriggerEnter(engine::Collider& other) override {
        switch (act) {
            case Act::DeactivateOther:
                other.gameObject()->SetActive(false);
                break;
            case Act::DisableOthersCollider:
                other.SetEnabled(false);
                break;
            case Act::DeactivateSelf:
                gameObject()->SetActive(false);
                break;
            case Act::ReactivateOther:
                other.gameObject()->SetActive(false);
                other.gameObject()->SetActive(true);
                break;
        }
    }
};

enum class Body { Static, Kinematic, Simulated };

class PhysicsTriggerTest : public ::testing::Test {
protected:
    engine::Engine engine{true, 1};
    engine::Scene* scene = &engine.NewScene("physics");
    std::vector<std::string> journal;

    void Restart() {
        scene = &engine.NewScene("physics");
        journal.clear();
    }

    GameObject* Thing(const std::string& name, const std::string& tag, glm::vec2 at,
                      Body body = Body::Kinematic, GameObject* parent = nullptr) {
        GameObject* obj = scene->CreateObject(name, parent);
        obj->tag = tag;
        obj->transform()->localPosition = {at, 0.0f};
        if (body != Body::Static) obj->AddComponent<Rigidbody>()->isKinematic = body == Body::Kinematic;
        obj->AddComponent<Probe>()->journal = &journal;
        return obj;
    }
    CircleCollider* Circle(GameObject* obj, float radius) {
        auto* c = obj->AddComponent<CircleCollider>();
        c->radius = radius;
        return c;
    }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.RunFrame(engine.time.fixedDeltaTime);
    }
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
    }
};

TEST_F(PhysicsTriggerTest, BeginOverlapIsReportedOnceToEveryComponentOfBothSides) {
    GameObject* harpoon = Thing("harpoon", "HARPOON", {-3, 0});
    Circle(harpoon, 0.2f);
    GameObject* fish = Thing("fish", "FISH", {0, 0});
    fish->AddComponent<CapsuleCollider>()->horizontal = true;
    auto* quiet = fish->AddComponent<Probe>();  // a second component, disabled: it hears nothing
    quiet->journal = &journal;
    quiet->SetEnabled(false);
    auto* second = fish->AddComponent<Probe>();
    second->journal = &journal;

    Step();
    EXPECT_TRUE(journal.empty());

    harpoon->transform()->localPosition.x = -0.5f;
    Step();
    EXPECT_EQ(Count("harpoon<FISH"), 1);
    EXPECT_EQ(Count("fish<HARPOON"), 2);  // the fish's two enabled probes

    Step(5);  // still overlapping: nothing new
    EXPECT_EQ(journal.size(), 3u);

    harpoon->transform()->localPosition.x = -3.0f;
    Step();
    harpoon->transform()->localPosition.x = 0.5f;
    Step();
    EXPECT_EQ(Count("harpoon<FISH"), 2) << "leaving and coming back is a new begin";
    EXPECT_EQ(Count("fish<HARPOON"), 4);
}

TEST_F(PhysicsTriggerTest, ContactComesAfterTheStepAndBeforeUpdate) {
    GameObject* a = Thing("a", "A", {0, 0});
    Circle(a, 0.5f);
    a->GetComponent<Probe>()->noteUpdates = true;
    Circle(Thing("b", "B", {0.5f, 0}), 0.5f);
    Step();
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[2], "a:Update") << "both sides hear the contact before the frame's Update";
    EXPECT_EQ(Count("a<B") + Count("b<A"), 2);
}

struct PairCase {
    const char* name;
    Body first, second;
    bool firstIsTrigger, secondIsTrigger;
    bool reported;
};

TEST_F(PhysicsTriggerTest, WhichPairsReport) {
    const PairCase cases[] = {
        {"kinematic meets kinematic (harpoon, fish)", Body::Kinematic, Body::Kinematic, true, true, true},
        {"kinematic meets static (fish, surface)", Body::Kinematic, Body::Static, true, true, true},
        {"simulated meets static (bait, surface)", Body::Simulated, Body::Static, true, true, true},
        {"simulated meets kinematic", Body::Simulated, Body::Kinematic, true, true, true},
        {"static meets static: neither can begin to overlap", Body::Static, Body::Static, true, true, false},
        {"a trigger meets a solid", Body::Kinematic, Body::Kinematic, true, false, true},
        {"two solids are no trigger contact", Body::Simulated, Body::Static, false, false, false},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Circle(Thing("one", "ONE", {0, 0}, c.first), 0.5f)->isTrigger = c.firstIsTrigger;
        Circle(Thing("two", "TWO", {0.6f, 0}, c.second), 0.5f)->isTrigger = c.secondIsTrigger;
        Step();
        EXPECT_EQ(Count("one<TWO"), c.reported ? 1 : 0);
        EXPECT_EQ(Count("two<ONE"), c.reported ? 1 : 0);
    }
}

struct ShapeCase {
    const char* name;
    void (*build)(GameObject* target);  ///< puts a collider on the target at the origin
    glm::vec2 inside, outside;          ///< world points just in and just out of the placed shape
};

TEST_F(PhysicsTriggerTest, ShapesFollowPositionRotationScaleAndMirroring) {
    const ShapeCase cases[] = {
        {"box with an offset",
         [](GameObject* t) {
             t->AddComponent<BoxCollider>()->offset = {2, 0};
         },
         {2.4f, 0.4f},
         {-2, 0}},
        {"turned a quarter: the offset turns too",
         [](GameObject* t) {
             t->transform()->localEulerAngles.z = 90;
             t->AddComponent<BoxCollider>()->offset = {2, 0};
         },
         {0, 2},
         {2, 0}},
        {"mirrored by a negative scale",
         [](GameObject* t) {
             t->transform()->localScale = {-1, 1, 1};
             t->AddComponent<BoxCollider>()->offset = {2, 0};
         },
         {-2, 0},
         {2, 0}},
        {"scaled by its parent",
         [](GameObject* t) {
             GameObject* child = t->scene()->CreateObject("child", t);
             child->tag = t->tag;
             child->AddComponent<BoxCollider>()->offset = {1, 0};
             t->transform()->localScale = {3, 3, 1};
         },
         {4.4f, 1.4f},
         {1.3f, 0}},
        {"box turned by its own angle",
         [](GameObject* t) {
             auto* box = t->AddComponent<BoxCollider>();
             box->size = {4, 0.2f};
             box->angle = 45;
         },
         {1.2f, 1.2f},
         {1.2f, -1.2f}},
        {"capsule upright reaches its round end",
         [](GameObject* t) {
             t->AddComponent<CapsuleCollider>()->size = {1, 4};
         },
         {0, 1.9f},
         {0.65f, 0}},
        {"capsule lying down",
         [](GameObject* t) {
             auto* capsule = t->AddComponent<CapsuleCollider>();
             capsule->size = {4, 1};
             capsule->horizontal = true;
         },
         {-1.9f, 0},
         {0, 0.65f}},
        {"capsule corner is round, not square",
         [](GameObject* t) {
             t->AddComponent<CapsuleCollider>()->size = {1, 4};
         },
         {0.3f, 1.6f},
         {0.45f, 1.95f}},
        {"circle grows with the larger scale",
         [](GameObject* t) {
             t->transform()->localScale = {2, 1, 1};
             t->AddComponent<CircleCollider>();
         },
         {0, 0.9f},
         {0, 1.2f}},
        {"child of a turned, mirrored parent",
         [](GameObject* t) {
             t->transform()->localEulerAngles.z = 90;
             t->transform()->localScale = {-1, 1, 1};
             GameObject* child = t->scene()->CreateObject("child", t);
             child->tag = t->tag;
             child->transform()->localPosition = {2, 0, 0};
             child->AddComponent<CircleCollider>()->radius = 0.3f;
         },
         {0, -2},
         {0, 2}},
    };
    for (const ShapeCase& c : cases) {
        for (const bool probeInside : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (probeInside ? ": inside" : ": outside"));
            Restart();
            GameObject* target = Thing("target", "TARGET", {0, 0});
            c.build(target);
            Circle(Thing("probe", "PROBE", probeInside ? c.inside : c.outside), 0.05f);
            Step();
            EXPECT_EQ(Count("probe<TARGET"), probeInside ? 1 : 0);
        }
    }
}

TEST_F(PhysicsTriggerTest, AShapeThatChangesScaleWhileOverlappingIsNotReportedAgain) {
    GameObject* fish = Thing("fish", "FISH", {0, 0});
    fish->AddComponent<BoxCollider>()->offset = {0.3f, 0};
    Circle(Thing("harpoon", "HARPOON", {0, 0}), 0.2f);
    Step();
    ASSERT_EQ(Count("harpoon<FISH"), 1);
    fish->transform()->localScale = {-1.5f, 1.5f, 1};  // turns round and grows, still over the harpoon
    Step(3);
    EXPECT_EQ(Count("harpoon<FISH"), 1);
}

TEST_F(PhysicsTriggerTest, MovingByTransformTriggersOnceAtNormalSpeedAndInSlowMotion) {
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow motion" : "normal speed");
        Restart();
        engine.time.SetTimeScale(slow ? 0.3f : 1.0f);
        engine.time.SetFixedDeltaTime(slow ? 0.02f * 0.3f : 0.02f);
        GameObject* fish = Thing("fish", "FISH", {-4, 0});
        fish->AddComponent<CapsuleCollider>()->horizontal = true;
        fish->AddComponent<Mover>()->velocity = {4, 0};
        Circle(Thing("bait", "BAIT", {0, 0}, Body::Static), 0.3f);
        for (int frame = 0; frame < 60 * 10; ++frame) engine.RunFrame(1.0 / 60);
        EXPECT_GT(fish->transform()->localPosition.x, 4.0f) << "the fish swam past";
        EXPECT_EQ(Count("fish<BAIT"), 1);
        EXPECT_EQ(Count("bait<FISH"), 1);
    }
}

struct Silence {
    const char* name;
    void (*silence)(GameObject* fish);
    void (*restore)(GameObject* fish);
};

TEST_F(PhysicsTriggerTest, DisabledOrInactiveReportsNothingAndComesBackFresh) {
    const Silence cases[] = {
        {"collider disabled", [](GameObject* f) { f->GetComponent<BoxCollider>()->SetEnabled(false); },
         [](GameObject* f) { f->GetComponent<BoxCollider>()->SetEnabled(true); }},
        {"object inactive", [](GameObject* f) { f->SetActive(false); },
         [](GameObject* f) { f->SetActive(true); }},
        {"parent inactive", [](GameObject* f) { f->transform()->parent()->gameObject()->SetActive(false); },
         [](GameObject* f) { f->transform()->parent()->gameObject()->SetActive(true); }},
    };
    for (const Silence& c : cases) {
        for (const bool reportedBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.name) +
                         (reportedBefore ? ", after a report (back from the pool)" : ""));
            Restart();
            GameObject* pool = scene->CreateObject("pool");
            GameObject* fish = Thing("fish", "FISH", {0, 0}, Body::Kinematic, pool);
            fish->AddComponent<BoxCollider>();
            Circle(Thing("harpoon", "HARPOON", {reportedBefore ? 0.0f : 5.0f, 0}), 0.2f);
            Step();
            c.silence(fish);
            engine.scene()->Find("harpoon")->transform()->localPosition.x = 0.0f;
            Step(3);
            EXPECT_EQ(Count("harpoon<FISH"), reportedBefore ? 1 : 0);
            EXPECT_EQ(Count("fish<HARPOON"), reportedBefore ? 1 : 0);
            c.restore(fish);
            Step();
            EXPECT_EQ(Count("harpoon<FISH"), reportedBefore ? 2 : 1);
            EXPECT_EQ(Count("fish<HARPOON"), reportedBefore ? 2 : 1);
        }
    }
}

struct HandlerCase {
    const char* name;
    Catcher::Act act;
    int harpoonHears;  ///< contacts the harpoon's probe gets in the step
};

TEST_F(PhysicsTriggerTest, HandlersMayTakeObjectsOutDuringDelivery) {
    // The harpoon meets two fish in one step. Its probe hears a contact, then its Catcher acts on
    // it; from then on nothing is delivered to or about what the Catcher took out (the probes
    // check that every contact they hear is between two active objects).
    const HandlerCase cases[] = {
        {"deactivates each fish", Catcher::Act::DeactivateOther, 2},
        {"disables each fish's collider", Catcher::Act::DisableOthersCollider, 2},
        {"deactivates the harpoon itself: the second fish is never heard", Catcher::Act::DeactivateSelf, 1},
        {"sends each fish back at once: it starts fresh", Catcher::Act::ReactivateOther, 2},
    };
    for (const HandlerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        GameObject* harpoon = Thing("harpoon", "HARPOON", {0, 0});
        harpoon->AddComponent<Catcher>()->act = c.act;
        Circle(harpoon, 1.0f);
        Circle(Thing("fish1", "FISH", {0.5f, 0}), 0.3f);
        Circle(Thing("fish2", "FISH", {-0.5f, 0}), 0.3f);
        Step();
        EXPECT_EQ(Count("harpoon<FISH"), c.harpoonHears);
        // A fish hears the harpoon only when its side of the pair came before the Catcher acted.
        EXPECT_LE(Count("fish1<HARPOON") + Count("fish2<HARPOON"), c.harpoonHears);
        Step();
        // A fish sent back overlapping is a new contact every step; the others stay out.
        EXPECT_EQ(Count("harpoon<FISH"), c.act == Catcher::Act::ReactivateOther ? 4 : c.harpoonHears);
    }
}

TEST_F(PhysicsTriggerTest, ClonedTemplatesTakePartOnTheirOwn) {
    GameObject* templ = Thing("Fish_Lv1", "FISH", {0, 0});
    templ->AddComponent<CapsuleCollider>();
    templ->SetActive(false);  // a template waits inactive and is never in the world
    Circle(Thing("harpoon", "HARPOON", {10, 0}), 0.3f);
    std::vector<GameObject*> copies;
    for (int i = 0; i < 3; ++i) {
        GameObject* copy = scene->Instantiate(*templ);
        copy->transform()->localPosition.x = static_cast<float>(i) * 5.0f;
        copy->SetActive(true);
        copies.push_back(copy);
    }
    Step();
    EXPECT_EQ(engine.physics.ColliderCount(), 4);
    EXPECT_EQ(engine.physics.RigidbodyCount(), 4);
    EXPECT_EQ(Count("Fish_Lv1<HARPOON"), 1) << "only the copy at x = 10 meets the harpoon";
    copies[2]->SetActive(false);
    EXPECT_EQ(engine.physics.ColliderCount(), 3);
}

TEST_F(PhysicsTriggerTest, ReparentingUnderAnotherBodyMovesTheColliderWithIt) {
    // A caught fish with no body of its own hangs on the harpoon: it then moves with the harpoon's body.
    GameObject* harpoon = Thing("harpoon", "HARPOON", {0, 0});
    Circle(harpoon, 0.1f);
    GameObject* fish = Thing("fish", "FISH", {0, 0}, Body::Static);
    Circle(fish, 0.3f);
    Circle(Thing("shield", "SHIELD", {20, 0}), 0.3f);
    Step();
    ASSERT_EQ(Count("harpoon<FISH"), 1);
    fish->transform()->SetParent(harpoon->transform(), true);
    harpoon->transform()->localPosition.x = 20.0f;
    Step();
    EXPECT_EQ(Count("fish<SHIELD"), 1);
    EXPECT_EQ(Count("harpoon<SHIELD"), 1);
}

TEST_F(PhysicsTriggerTest, CollidersFollowTheirOwnBodiesWhenAnotherBodyLeavesOrJoins) {
    // Bodies are kept packed: when one leaves, the last takes its place, and one that joins goes at
    // the end. Every collider must still be placed by its own body.
    GameObject* a = Thing("a", "A", {0, 0});
    Circle(a, 0.5f);
    GameObject* b = Thing("b", "B", {10, 0});
    Circle(b, 0.5f);
    GameObject* c = Thing("c", "C", {20, 0});
    Circle(c, 0.5f);
    Circle(Thing("mark", "MARK", {40, 0}, Body::Static), 0.5f);
    Step();
    a->GetComponent<Rigidbody>()->SetEnabled(false);  // c's body takes a's place
    c->transform()->localPosition.x = 40.0f;
    Step();
    EXPECT_EQ(Count("c<MARK"), 1);
    EXPECT_EQ(Count("mark<C"), 1);
    EXPECT_EQ(journal.size(), 2u) << "a, now static, and b, still, met nothing";
    a->GetComponent<Rigidbody>()->SetEnabled(true);
    b->transform()->localPosition.x = 40.0f;
    Step();
    EXPECT_EQ(Count("b<MARK"), 1);
    EXPECT_EQ(Count("b<C"), 1);
    EXPECT_EQ(Count("c<B"), 1);
    EXPECT_EQ(journal.size(), 6u);
}

TEST_F(PhysicsTriggerTest, AShapeChangedAtRunTimeIsMadeAgainThoughNothingMoved) {
    // A still fish 2 units from a still mark; each change of the fish's own collider reaches it.
    struct Case {
        const char* name;
        void (*grow)(GameObject&);
    };
    const Case cases[] = {
        {"a circle's radius", [](GameObject& o) { o.GetComponent<CircleCollider>()->radius = 1.6f; }},
        {"a box's size",
         [](GameObject& o) {
             o.GetComponent<BoxCollider>()->size = {3.2f, 1.0f};
         }},
        {"a box's angle", [](GameObject& o) { o.GetComponent<BoxCollider>()->angle = 90.0f; }},
        {"a capsule laid along x",
         [](GameObject& o) { o.GetComponent<CapsuleCollider>()->horizontal = true; }},
        {"an offset",
         [](GameObject& o) {
             o.GetComponent<CircleCollider>()->offset = {1.0f, 0.0f};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        GameObject* fish = Thing("fish", "FISH", {0, 0});
        const std::string name = c.name;
        if (name.find("box") != std::string::npos) {
            auto* box = fish->AddComponent<BoxCollider>();
            box->size = {1.0f, 3.2f};
        } else if (name.find("capsule") != std::string::npos) {
            auto* capsule = fish->AddComponent<CapsuleCollider>();
            capsule->size = {1.0f, 3.2f};  // upright: 3.2 tall, 1 across; along x, a circle 3.2 across
        } else {
            Circle(fish, 0.5f);
        }
        Circle(Thing("mark", "MARK", {2, 0}, Body::Static), 0.5f);
        Step(2);
        ASSERT_TRUE(journal.empty());
        c.grow(*fish);
        Step();
        EXPECT_EQ(Count("fish<MARK"), 1);
    }
}

TEST_F(PhysicsTriggerTest, PairsThatBecomePossibleWithoutMovingAreFound) {
    for (const bool byParent : {true, false}) {
        SCOPED_TRACE(byParent ? "a fish let go from the harpoon's body" : "a mask opened to the other");
        Restart();
        GameObject* harpoon = Thing("harpoon", "HARPOON", {0, 0});
        Circle(harpoon, 0.5f);
        GameObject* fish = Thing("fish", "FISH", {0, 0}, byParent ? Body::Static : Body::Kinematic,
                                 byParent ? harpoon : nullptr);
        CircleCollider* body = Circle(fish, 0.3f);
        if (!byParent) body->maskBits = 0xFFFE;  // leaves the harpoon's category out
        Step(2);
        EXPECT_TRUE(journal.empty());
        if (byParent)
            fish->transform()->SetParent(nullptr, true);  // now a static thing the harpoon overlaps
        else
            body->maskBits = 0xFFFF;
        Step();
        EXPECT_EQ(Count("harpoon<FISH"), 1);
        EXPECT_EQ(Count("fish<HARPOON"), 1);
    }
}

TEST_F(PhysicsTriggerTest, ManyMovingCollidersReportExactlyTheBeginsABruteForceCheckFinds) {
    // Circles wander by their transforms, turn round at the walls, now and then leave and come
    // back (a pool at work); every step the contacts heard must be the pairs that began to overlap
    // since the last one. A fifth have no Rigidbody: they move too, but never pair with each other.
    // In the second sea most circles are fish that meet no fish (as in the game) and a few are
    // hunters that meet everything, and now and then one changes sides: fish are then checked
    // against the hunters near them rather than looked up in the tree.
    for (const bool fishAndHunters : {false, true}) {
        SCOPED_TRACE(fishAndHunters ? "fish and hunters" : "one category");
        Restart();
        constexpr int kCount = 150;
        constexpr std::uint16_t kFish = 0x0002, kHunter = 0x0001;
        std::mt19937 rng(12345);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        struct Ball {
            GameObject* obj;
            CircleCollider* circle;
            glm::vec2 velocity;
            float radius;
            bool hasBody;
        };
        auto makeFish = [&](CircleCollider* c, bool fish) {
            c->categoryBits = fish ? kFish : kHunter;
            c->maskBits = fish ? static_cast<std::uint16_t>(0xFFFF & ~kFish) : std::uint16_t{0xFFFF};
        };
        std::vector<Ball> balls;
        for (int i = 0; i < kCount; ++i) {
            const bool hasBody = i % 5 != 0;
            char name[16];  // not "b" + to_string(i): GCC 12 at -O2 warns falsely on that (-Wrestrict)
            std::snprintf(name, sizeof name, "b%d", i);
            GameObject* obj = Thing(name, "B", {unit(rng) * 30.0f, unit(rng) * 20.0f},
                                    hasBody ? Body::Kinematic : Body::Static);
            const float radius = 0.3f + unit(rng) * 0.7f;
            CircleCollider* circle = Circle(obj, radius);
            if (fishAndHunters) makeFish(circle, i % 7 != 0);
            balls.push_back(
                {obj, circle, {unit(rng) * 8.0f - 4.0f, unit(rng) * 8.0f - 4.0f}, radius, hasBody});
        }
        std::vector<char> was(kCount * kCount, 0);
        long long expectedHeard = 0;
        for (int step = 0; step < 300; ++step) {
            for (Ball& b : balls) {
                if (unit(rng) < 0.01f) b.obj->SetActive(!b.obj->activeSelf());
                if (fishAndHunters && unit(rng) < 0.003f)
                    makeFish(b.circle, b.circle->categoryBits == kHunter);
                glm::vec3& p = b.obj->transform()->localPosition;
                p += glm::vec3(b.velocity * engine.time.fixedDeltaTime, 0.0f);
                if (p.x < 0 || p.x > 30) b.velocity.x = -b.velocity.x;
                if (p.y < 0 || p.y > 20) b.velocity.y = -b.velocity.y;
            }
            for (int i = 0; i < kCount; ++i) {
                for (int j = i + 1; j < kCount; ++j) {
                    const Ball& a = balls[static_cast<size_t>(i)];
                    const Ball& b = balls[static_cast<size_t>(j)];
                    char& w = was[static_cast<size_t>(i * kCount + j)];
                    const bool meet = (a.circle->maskBits & b.circle->categoryBits) != 0 &&
                                      (b.circle->maskBits & a.circle->categoryBits) != 0;
                    const bool live =
                        a.obj->activeSelf() && b.obj->activeSelf() && (a.hasBody || b.hasBody) && meet;
                    const glm::vec2 d =
                        glm::vec2(a.obj->transform()->localPosition - b.obj->transform()->localPosition);
                    const float reach = a.radius + b.radius;
                    const bool now = live && glm::dot(d, d) <= reach * reach;
                    if (now && !w) expectedHeard += 2;
                    w = now;
                }
            }
            Step();
            ASSERT_EQ(static_cast<long long>(journal.size()), expectedHeard) << "step " << step;
        }
        EXPECT_GT(expectedHeard, 200) << "the sea was busy enough to mean something";
    }
}

TEST_F(PhysicsTriggerTest, ShapesThatKeepStillOrMeetNoOneNearMakeNoLookUps) {
    // A school of fish that meet no fish, a still surface, and a harpoon that sweeps the school.
    constexpr std::uint16_t kFish = 0x0002;
    std::vector<GameObject*> school;
    for (int i = 0; i < 40; ++i) {
        GameObject* fish = Thing("fish", "FISH", {static_cast<float>(i), -5.0f});
        CircleCollider* body = Circle(fish, 0.3f);
        body->categoryBits = kFish;
        body->maskBits = 0xFFFF & ~kFish;
        school.push_back(fish);
    }
    GameObject* surface = Thing("surface", "SURFACE", {20, 0}, Body::Static);
    surface->AddComponent<BoxCollider>()->size = {60.0f, 0.2f};
    GameObject* harpoon = Thing("harpoon", "HARPOON", {-10, -5});
    Circle(harpoon, 0.2f);
    Step();
    EXPECT_EQ(engine.physics.LastStepQueryCount(), 2) << "placed: the harpoon and the surface meet fish";
    Step();
    EXPECT_EQ(engine.physics.LastStepQueryCount(), 0) << "nothing moved";

    int queries = 0;
    for (int step = 0; step < 60; ++step) {
        for (GameObject* fish : school) fish->transform()->localPosition.y += 0.05f;
        Step();
        queries += engine.physics.LastStepQueryCount();
    }
    EXPECT_EQ(queries, 0) << "swimming fish with nothing of theirs near are never looked up";
    EXPECT_TRUE(journal.empty());

    for (float x = -10.0f; x <= 45.0f; x += 0.25f) {
        harpoon->transform()->localPosition = {x, -2.0f, 0.0f};
        Step();
    }
    EXPECT_EQ(Count("fish<HARPOON"), 40) << "every fish of the school met the harpoon once";
    EXPECT_EQ(Count("harpoon<FISH"), 40);
    EXPECT_EQ(Count("surface<FISH"), 0);
}

TEST_F(PhysicsTriggerTest, ContactsBegunInOneStepComeLaterPlacedShapeFirst) {
    // Whichever contact comes first is acted on first (a plate knocks the harpoon away before the
    // fish behind it is caught), so the order must follow the shapes, not where they are kept: two
    // fish here are filed again under a passing category, which puts them last in their list.
    constexpr std::uint16_t kFish = 0x0002;
    std::vector<CircleCollider*> school;
    for (const char* tag : {"A", "B", "C", "D"}) {
        GameObject* fish = Thing(tag, tag, {0.3f * static_cast<float>(school.size()), 0.0f});
        CircleCollider* body = Circle(fish, 0.3f);
        body->categoryBits = kFish;
        body->maskBits = 0xFFFF & ~kFish;
        school.push_back(body);
    }
    GameObject* harpoon = Thing("harpoon", "HARPOON", {20, 0});
    Circle(harpoon, 1.0f);
    Step();
    for (const std::uint16_t category : {std::uint16_t{0x0008}, kFish}) {
        school[0]->categoryBits = school[1]->categoryBits = category;
        Step();
    }
    harpoon->transform()->localPosition.x = 0.45f;
    Step();
    std::vector<std::string> heard;
    for (const std::string& entry : journal)
        if (entry.rfind("harpoon<", 0) == 0) heard.push_back(entry);
    EXPECT_EQ(heard, (std::vector<std::string>{"harpoon<D", "harpoon<C", "harpoon<B", "harpoon<A"}));

    Restart();
    GameObject* fish = Thing("fish", "FISH", {0, 0});
    Circle(fish, 0.5f);
    Circle(Thing("plate", "SHIELD", {-0.6f, 0}, Body::Static, fish), 0.2f);
    GameObject* shot = Thing("harpoon", "HARPOON", {-20, 0});
    Circle(shot, 0.2f);
    Step();
    shot->transform()->localPosition.x = -0.6f;  // reaches the plate and the fish behind it at once
    Step();
    heard.clear();
    for (const std::string& entry : journal)
        if (entry.rfind("harpoon<", 0) == 0) heard.push_back(entry);
    EXPECT_EQ(heard, (std::vector<std::string>{"harpoon<SHIELD", "harpoon<FISH"}));
}

TEST_F(PhysicsTriggerTest, ShapesBackInOneStepComeInTheOrderTheyCameBackNotTheOrderTheyWereMade) {
    // The pool's fish come back in queue order, not the order they were made in (nor where their
    // colliders sit in memory): shapes placed in one step take the ids they gave back, last given
    // back first, in the order they came back; b, taken out last and back first, has the higher id
    // and comes first to a harpoon already over both.
    GameObject* a = Thing("a", "A", {0, 0});
    Circle(a, 0.3f);
    GameObject* b = Thing("b", "B", {0.3f, 0});
    Circle(b, 0.3f);
    GameObject* harpoon = Thing("harpoon", "HARPOON", {20, 0});
    Circle(harpoon, 1.0f);
    Step();
    a->SetActive(false);
    b->SetActive(false);
    Step();
    b->SetActive(true);
    a->SetActive(true);
    harpoon->transform()->localPosition.x = 0.15f;
    Step();
    std::vector<std::string> heard;
    for (const std::string& entry : journal)
        if (entry.rfind("harpoon<", 0) == 0) heard.push_back(entry);
    EXPECT_EQ(heard, (std::vector<std::string>{"harpoon<B", "harpoon<A"}));
}

TEST_F(PhysicsTriggerTest, ADestroyedCollidersPlaceGoesToANewOneAndADisabledOneKeepsItsOwn) {
    // a is disabled, then destroyed while disabled; c is made after, while b stays disabled. Whatever
    // places in the tables they are given, each still hears only its own contacts.
    GameObject* a = Thing("a", "A", {0, 0});
    CircleCollider* ca = Circle(a, 0.5f);
    GameObject* b = Thing("b", "B", {5, 0});
    CircleCollider* cb = Circle(b, 0.5f);
    GameObject* harpoon = Thing("harpoon", "HARPOON", {20, 0});
    Circle(harpoon, 0.5f);
    Step();
    EXPECT_EQ(engine.physics.ColliderCount(), 3);
    ca->SetEnabled(false);
    cb->SetEnabled(false);
    scene->Destroy(a);
    Step();
    EXPECT_EQ(engine.physics.ColliderCount(), 1);
    GameObject* c = Thing("c", "C", {10, 0});
    Circle(c, 0.5f);
    Step();
    EXPECT_EQ(engine.physics.ColliderCount(), 2);
    for (const float x : {10.0f, 5.0f}) {
        harpoon->transform()->localPosition.x = x;
        Step();
    }
    cb->SetEnabled(true);
    Step();
    EXPECT_EQ(engine.physics.ColliderCount(), 3);
    EXPECT_EQ(journal, (std::vector<std::string>{"c<HARPOON", "harpoon<C", "b<HARPOON", "harpoon<B"}));
}

TEST_F(PhysicsTriggerTest, ACategoryChangedAtRunTimeIsSeenByShapesThatMoveLater) {
    // b meets everything but category 0x2; a starts in 0x2, far away, then moves to 0x1 while
    // still far away. b then swims onto a: b's check must find a under its new category.
    GameObject* a = Thing("a", "A", {0, 0});
    CircleCollider* ca = Circle(a, 0.5f);
    ca->categoryBits = 0x0002;
    GameObject* b = Thing("b", "B", {10, 0});
    CircleCollider* cb = Circle(b, 0.5f);
    cb->categoryBits = 0x0004;
    cb->maskBits = 0xFFFD;
    Step();
    ca->categoryBits = 0x0001;
    Step();
    EXPECT_TRUE(journal.empty());
    b->transform()->localPosition.x = 0.5f;
    Step();
    EXPECT_EQ(Count("a<B"), 1);
    EXPECT_EQ(Count("b<A"), 1);
}

}  // namespace
