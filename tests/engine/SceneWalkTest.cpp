// The frame walks: only live components are visited, in creation order, and what a hook does to
// another component during a walk takes effect as Scene.h says.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestAllocations.h"
#include "engine/core/Engine.h"

namespace {

using engine::GameObject;

/// Journals Start, Update and LateUpdate as "label:Hook" and runs `onStart` / `onUpdate` /
/// `onLate` once, the first time that hook is called.
class Walker : public engine::Cloneable<Walker> {
public:
    std::vector<std::string>* journal = nullptr;
    std::string label;
    std::function<void()> onStart, onUpdate, onLate;
    const char* TypeName() const override { return "Walker"; }

protected:
    void Note(const char* hook) {
        if (journal) journal->push_back(label + ":" + hook);
    }
    static void Once(std::function<void()>& f) {
        if (!f) return;
        std::function<void()> run = std::move(f);
        f = nullptr;
        run();
    }
    void Start() override {
        Note("Start");
        Once(onStart);
    }
    void Update() override {
        Note("Update");
        Once(onUpdate);
    }
    void LateUpdate() override {
        Note("Late");
        Once(onLate);
    }
};

/// No frame hooks of its own, as most components (renderers, colliders, bodies).
class Idle : public engine::Cloneable<Idle> {
public:
    const char* TypeName() const override { return "Idle"; }
};

/// Counts its Updates and LateUpdates.
class Counter : public engine::Cloneable<Counter> {
public:
    int updates = 0, lates = 0;
    const char* TypeName() const override { return "Counter"; }

protected:
    void Update() override { ++updates; }
    void LateUpdate() override { ++lates; }
};

class SceneWalkTest : public ::testing::Test {
protected:
    engine::Engine engine{true, 1};
    engine::Scene* scene = &engine.NewScene("walks");
    std::vector<std::string> journal;

    Walker* AddWalker(GameObject* obj) {
        auto* walker = obj->AddComponent<Walker>();
        walker->journal = &journal;
        walker->label = obj->name;
        return walker;
    }
    /// Objects a, b, c (creation order) with one Walker each, started by one frame; `gap` idle
    /// components before each, so that the walk may cross words of its sets between them, and
    /// `crowd` counters after them (a walk long enough to ask for memory ahead of itself).
    std::vector<Walker*> ThreeStarted(int gap = 0, int crowd = 0) {
        std::vector<Walker*> w;
        for (const char* name : {"a", "b", "c"}) {
            GameObject* obj = scene->CreateObject(name);
            for (int k = 0; k < gap; ++k) obj->AddComponent<Idle>();
            w.push_back(AddWalker(obj));
        }
        if (crowd > 0) {
            GameObject* obj = scene->CreateObject("crowd");
            for (int k = 0; k < crowd; ++k) obj->AddComponent<Counter>();
        }
        engine.RunFrame(1.0 / 60);
        journal.clear();
        return w;
    }
    void Frame() { engine.RunFrame(1.0 / 60); }
};

using Journal = std::vector<std::string>;

struct MidWalkCase {
    const char* name;
    void (*act)(SceneWalkTest& t, std::vector<Walker*>& w);  ///< sets up the hooks and the state
    Journal expected;                                        ///< the next two frames
};

TEST_F(SceneWalkTest, WhatAHookDoesToAnotherComponentTakesEffectAsDocumented) {
    const MidWalkCase cases[] = {
        {"a deactivates c before its turn: c is skipped",
         [](SceneWalkTest&, std::vector<Walker*>& w) {
             w[0]->onUpdate = [c = w[2]] { c->gameObject()->SetActive(false); };
         },
         {"a:Update", "b:Update", "a:Late", "b:Late", "a:Update", "b:Update", "a:Late", "b:Late"}},
        {"b brings back c (started): c is updated in the same walk",
         [](SceneWalkTest&, std::vector<Walker*>& w) {
             w[2]->SetEnabled(false);
             w[1]->onUpdate = [c = w[2]] { c->SetEnabled(true); };
         },
         {"a:Update", "b:Update", "c:Update", "a:Late", "b:Late", "c:Late", "a:Update", "b:Update",
          "c:Update", "a:Late", "b:Late", "c:Late"}},
        {"b brings back a (started, behind it): a joins from the next walk, LateUpdate included",
         [](SceneWalkTest&, std::vector<Walker*>& w) {
             w[0]->gameObject()->SetActive(false);
             w[1]->onUpdate = [a = w[0]] { a->gameObject()->SetActive(true); };
         },
         {"b:Update", "c:Update", "a:Late", "b:Late", "c:Late", "a:Update", "b:Update", "c:Update", "a:Late",
          "b:Late", "c:Late"}},
        {"b turns c off and on again before its turn: c is updated",
         [](SceneWalkTest&, std::vector<Walker*>& w) {
             w[1]->onUpdate = [c = w[2]] {
                 c->gameObject()->SetActive(false);
                 c->gameObject()->SetActive(true);
             };
         },
         {"a:Update", "b:Update", "c:Update", "a:Late", "b:Late", "c:Late", "a:Update", "b:Update",
          "c:Update", "a:Late", "b:Late", "c:Late"}},
        {"c deactivates a in LateUpdate: a's LateUpdate of that frame has run, the next frame skips a",
         [](SceneWalkTest&, std::vector<Walker*>& w) { w[2]->onLate = [a = w[0]] { a->SetEnabled(false); }; },
         {"a:Update", "b:Update", "c:Update", "a:Late", "b:Late", "c:Late", "b:Update", "c:Update", "b:Late",
          "c:Late"}},
    };
    // Side by side, and 70 apart: each in a word of the walk's sets of its own; and ahead of a
    // crowd that makes the walk ask for memory ahead of itself.
    const int layouts[][2] = {{0, 0}, {70, 0}, {0, 1500}};
    for (const auto& [gap, crowd] : layouts)
        for (const MidWalkCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", gap " + std::to_string(gap) + ", crowd " +
                         std::to_string(crowd));
            scene = &engine.NewScene("walks");
            journal.clear();
            std::vector<Walker*> w = ThreeStarted(gap, crowd);
            c.act(*this, w);
            Frame();
            Frame();
            EXPECT_EQ(journal, c.expected);
        }
}

TEST_F(SceneWalkTest, AComponentWithoutItsStartWaitsForTheNextFramesStartPass) {
    std::vector<Walker*> w = ThreeStarted();
    // Enabled from an Update: never started, so no Update in this walk; next frame Start, then Update.
    GameObject* late = scene->CreateObject("d");
    late->SetActive(false);
    AddWalker(late);
    w[0]->onUpdate = [late] { late->SetActive(true); };
    // Added during the walk: joins from the next walk on.
    w[1]->onUpdate = [this] { AddWalker(scene->CreateObject("e")); };
    Frame();
    EXPECT_EQ(journal, (Journal{"a:Update", "b:Update", "c:Update", "a:Late", "b:Late", "c:Late"}));
    journal.clear();
    Frame();
    EXPECT_EQ(journal, (Journal{"d:Start", "e:Start", "a:Update", "b:Update", "c:Update", "d:Update",
                                "e:Update", "a:Late", "b:Late", "c:Late", "d:Late", "e:Late"}));
}

TEST_F(SceneWalkTest, AStartThatEnablesAnotherRunsItsStartInThePassWhenItComesLater) {
    std::vector<Walker*> made;
    for (const char* name : {"a", "b", "c"}) made.push_back(AddWalker(scene->CreateObject(name)));
    made[0]->SetEnabled(false);
    made[2]->SetEnabled(false);
    // b's Start enables c (ahead: same pass) and a (behind: next frame's pass).
    made[1]->onStart = [&made] {
        made[2]->SetEnabled(true);
        made[0]->SetEnabled(true);
    };
    Frame();
    EXPECT_EQ(journal, (Journal{"b:Start", "c:Start", "b:Update", "c:Update", "b:Late", "c:Late"}));
    journal.clear();
    Frame();
    EXPECT_EQ(journal,
              (Journal{"a:Start", "a:Update", "b:Update", "c:Update", "a:Late", "b:Late", "c:Late"}));
}

TEST_F(SceneWalkTest, UpdatesStayInCreationOrderWhateverTheOrderOfActivation) {
    std::vector<Walker*> w = ThreeStarted();
    for (Walker* walker : w) walker->gameObject()->SetActive(false);
    w[2]->gameObject()->SetActive(true);
    w[0]->gameObject()->SetActive(true);
    w[1]->gameObject()->SetActive(true);
    Frame();
    EXPECT_EQ(journal, (Journal{"a:Update", "b:Update", "c:Update", "a:Late", "b:Late", "c:Late"}));
}

TEST_F(SceneWalkTest, IdleAndHooklessComponentsLeaveTheWalks) {
    // A pool: 100 parked objects with a counter and a hookless component each, ten handed out.
    std::vector<GameObject*> pool;
    std::vector<Counter*> counters;
    for (int i = 0; i < 100; ++i) {
        GameObject* obj = scene->CreateObject("pooled");
        counters.push_back(obj->AddComponent<Counter>());
        obj->AddComponent<Idle>();
        obj->SetActive(false);
        pool.push_back(obj);
    }
    for (int i = 0; i < 10; ++i) pool[static_cast<size_t>(i * 10)]->SetActive(true);
    EXPECT_EQ(scene->pendingStarts(), 20u);
    Frame();
    EXPECT_EQ(scene->pendingStarts(), 0u);
    EXPECT_EQ(scene->updateWalkSize(), 10u) << "the hookless ones left after their first call";
    Frame();
    int updates = 0;
    for (const Counter* c : counters) updates += c->updates;
    EXPECT_EQ(updates, 20);
    pool[0]->SetActive(false);
    EXPECT_EQ(scene->updateWalkSize(), 9u) << "deactivation leaves the walk at once";
    pool[0]->SetActive(true);
    pool[0]->GetComponent<Idle>()->SetEnabled(false);
    pool[0]->GetComponent<Idle>()->SetEnabled(true);
    EXPECT_EQ(scene->updateWalkSize(), 10u) << "a hookless component does not come back with its object";
    Frame();
    EXPECT_EQ(counters[0]->updates, 3);
    EXPECT_EQ(counters[0]->lates, 3);
}

TEST_F(SceneWalkTest, AFrameThatHandsOutAndParksObjectsAllocatesNothing) {
    std::vector<GameObject*> pool;
    for (int i = 0; i < 64; ++i) {
        GameObject* obj = scene->CreateObject("pooled");
        obj->AddComponent<Counter>();
        obj->AddComponent<Idle>();
        obj->SetActive(i % 2 == 0);
        pool.push_back(obj);
    }
    auto frame = [&](int n) {
        for (std::size_t i = 0; i < pool.size(); ++i)
            if ((static_cast<std::size_t>(n) + i) % 3 == 0) pool[i]->SetActive(!pool[i]->activeSelf());
        engine.RunFrame(1.0 / 60);
    };
    for (int n = 0; n < 10; ++n) frame(n);  // every component has had its Start and first calls
    const long long allocations = test_allocations::AllocationsDuring([&] {
        for (int n = 10; n < 70; ++n) frame(n);
    });
    EXPECT_EQ(allocations, 0);
}

}  // namespace
