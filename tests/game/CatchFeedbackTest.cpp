// What a catch shows around the rules: the "+N" rising from each catch, the bag's reading, and the
// marks over the target fish in the sea.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameSceneFixture.h"
#include "engine/TestAllocations.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldText.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/hunting/BagCounter.h"
#include "game/hunting/CatchPopup.h"
#include "game/hunting/Fish.h"
#include "game/hunting/TargetFishMark.h"
#include "game/progress/Player.h"

namespace {

TEST(BagCounter, ReadsCaughtOverTheLimitUntilTheBagIsFull) {
    struct Case {
        int caught, limit;
        const char* text;
    };
    // A bag over its limit, 3 of 2, reads FULL just like an exact fit. With 0 of 0 the count has
    // reached the limit too, so the limit of zero needs its own exception.
    const Case cases[] = {{0, 2, "0 / 2"},   {1, 2, "1 / 2"}, {2, 2, "FULL"}, {3, 2, "FULL"},
                          {9, 10, "9 / 10"}, {0, 0, "0 / 0"}};  // no harpoon equipped yet: never "FULL"
    for (const Case& c : cases) {
        // Format writes into the caller's buffer. Two ints of up to 11 characters, the three
        // characters between them and the closing zero need 26 bytes at most.
        char text[32];
        BagCounter::Format(c.caught, c.limit, text, sizeof text);
        EXPECT_EQ(std::string(text), c.text) << c.caught << " of " << c.limit;
    }
}

class CatchPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject* root = scene_.CreateObject("CatchPopups");
        popup_ = root->AddComponent<CatchPopup>();
        // With these values a pop-up ends 2 units above its start and is gone after one second;
        // the times and heights in the tests follow from them.
        popup_->riseUnits = 2.0f;
        popup_->seconds = 1.0f;
        popup_->colour = engine::render::Color(1.0f);
        popup_->targetColour = engine::render::Color(1.0f, 0.8f, 0.2f, 1.0f);
        // Three pop-ups make up the whole supply, each with a shadow text as its first child. They
        // start hidden and are reused, so a fourth catch within the second has to take one that is
        // still up.
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* obj = scene_.CreateObject("CatchPopup", root);
            popup_->popups.push_back(obj->AddComponent<engine::render::WorldText>());
            engine::GameObject* back = scene_.CreateObject("Shadow", obj);
            back->AddComponent<engine::render::WorldText>();
            obj->SetActive(false);
        }
        e_.RunFrame(1.0 / 60.0);  // awake
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) e_.RunFrame(1.0 / 60.0);
    }
    engine::render::WorldText& At(std::size_t i) { return *popup_->popups[i]; }
    glm::vec3 PlaceOf(std::size_t i) { return At(i).gameObject()->transform()->position(); }
    bool Shown(std::size_t i) { return At(i).gameObject()->activeSelf(); }

    engine::Engine e_{true, 1};
    // Members are initialised in the order they are declared, so the engine has to stand above the
    // scene it creates.
    engine::Scene& scene_ = e_.NewScene("popups");
    CatchPopup* popup_ = nullptr;
};

TEST_F(CatchPopupTest, ShowsTheValueAtTheCatchThenRisesFadesAndHides) {
    ASSERT_EQ(CatchPopup::instance, popup_);
    popup_->Show({4.0f, -10.0f, 0.0f}, 35, false);
    EXPECT_TRUE(Shown(0));
    EXPECT_EQ(At(0).text, "+35");
    EXPECT_EQ(PlaceOf(0), glm::vec3(4.0f, -10.0f, 0.0f));
    const engine::render::WorldText& shadow = *At(0)
                                                   .gameObject()
                                                   ->transform()
                                                   ->GetChild(0)
                                                   ->gameObject()
                                                   ->GetComponent<engine::render::WorldText>();
    EXPECT_EQ(shadow.text, "+35");

    Seconds(0.3);
    EXPECT_GT(PlaceOf(0).y, -10.0f);
    EXPECT_FLOAT_EQ(At(0).color.a, 1.0f);  // still solid early on
    // 0.8 seconds in, the fade has begun, and the shadow must stay fainter than the text in front
    // of it.
    Seconds(0.5);
    EXPECT_LT(At(0).color.a, 1.0f);
    EXPECT_LT(shadow.color.a, At(0).color.a);
    Seconds(0.3);
    EXPECT_FALSE(Shown(0));
    // The start height of -10 plus the rise of 2. Hiding leaves the pop-up where it ended.
    EXPECT_NEAR(PlaceOf(0).y, -8.0f, 1e-4f);
    // Still 1 with nothing on screen: the count is of pop-ups shown so far, not of those up now.
    EXPECT_EQ(popup_->shownCount(), 1);
}

TEST_F(CatchPopupTest, CatchesInQuickSuccessionStackAndTheOldestIsReusedWhenAllAreUp) {
    popup_->Show({0.0f, -5.0f, 0.0f}, 10, false);
    popup_->Show({0.2f, -5.1f, 0.0f}, 12, true);  // struck in the same breath, just beside it
    // The second catch was struck 0.1 lower, yet its text must stand at least one text height
    // above the first, so the two can be read apart.
    EXPECT_GE(PlaceOf(1).y - PlaceOf(0).y, At(1).size - 1e-4f);
    EXPECT_NE(At(1).color, At(0).color);            // the target's in its own colour
    popup_->Show({30.0f, -5.0f, 0.0f}, 14, false);  // far away: where it was struck
    EXPECT_EQ(PlaceOf(2), glm::vec3(30.0f, -5.0f, 0.0f));

    Seconds(0.5);
    // At half a second none has finished, so the oldest, index 0, starts over with new text, place
    // and full opacity.
    popup_->Show({8.0f, -20.0f, 0.0f}, 99, false);  // all three are up: the first goes again
    EXPECT_EQ(At(0).text, "+99");
    EXPECT_EQ(PlaceOf(0), glm::vec3(8.0f, -20.0f, 0.0f));
    EXPECT_FLOAT_EQ(At(0).color.a, 1.0f);
    // The other two are now 1.2 seconds old and gone, while the reused one is at 0.7. Its clock
    // must have been reset, or it would have vanished with them.
    Seconds(0.7);  // the others are done; the reused one lives its whole second
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(1));
    Seconds(0.4);
    EXPECT_FALSE(Shown(0));
}

TEST_F(CatchPopupTest, ACatchOnceThePopUpsHaveAllBeenUpTakesNothingFromTheHeap) {
    // Four catches for three pop-ups: each has been up once and the first has been reused before
    // the counting begins.
    for (int i = 0; i < 4; ++i) popup_->Show({0.0f, -5.0f, 0.0f}, 100 + i, i == 0);
    Seconds(1.2);
    const long long allocations = test_allocations::AllocationsDuring([&] {
        // The largest int gives 11 characters with its plus sign, against four in the warm-up, so
        // longer text must not need new memory either.
        popup_->Show({1.0f, -6.0f, 0.0f}, 2147483647, false);
        popup_->Show({1.1f, -6.0f, 0.0f}, 6500, true);
        // The frames are counted as well, so rising, fading and hiding must also do without the
        // heap, not just the call to Show.
        Seconds(0.5);
        popup_->Show({9.0f, -9.0f, 0.0f}, 7, false);
        Seconds(1.2);
    });
    EXPECT_EQ(allocations, 0);
}

class TargetFishMarkTest : public testing_scene::GameSceneFixture {};

// The marks wake before the pool makes its fish; their list of the fish is made as the pool is, so
// the game's first frame, which shows the first marks, takes nothing from the heap.
TEST_F(TargetFishMarkTest, TheListOfThePoolsFishIsMadeBeforeTheFirstFrame) {
    // No frames are run here, so the one measured below is the first.
    Start({}, 0);
    const long long allocations = test_allocations::AllocationsDuring([&] { Frames(1); });
    EXPECT_EQ(allocations, 0);
}

TEST_F(TargetFishMarkTest, EachMarkHangsOverASwimmingTargetFishInViewAndTheMarksFollowTheTarget) {
    GameManager& gm = Start({}, 60 * 8);  // past the opening: the sea is full
    auto* marks = Find("TargetFishMarks")->GetComponent<TargetFishMark>();
    int targetsWithFishInView = 0;
    for (int target = 0; target < FishData::kSpeciesCount; ++target) {
        // The target is set directly on the player. The single frame after it is what gives the
        // marks time to move to the new species.
        gm.playerClass->CurrentTargetFishNum = target;
        Frames(1);
        // Taken after the frame, so the fish are projected from where they are now, through the
        // same camera the marks use.
        const engine::render::CameraView view = marks->view->View();
        std::vector<glm::vec3> inView;
        // The fish are found by walking the scene's components and not through the marks' own
        // list, so a fish missing from that list would be noticed.
        for (const engine::Component* c : e_->scene()->components()) {
            const auto* fish = dynamic_cast<const Fish*>(c);
            if (!fish || fish->FishNum != target || !fish->isMove || !fish->gameObject()->activeInHierarchy())
                continue;
            const glm::vec2 at = view.WorldToReference(fish->transform()->position());
            // A fish counts as in view only when it is more than 40 units inside each edge of the
            // screen.
            if (at.x > 40 && at.y > 40 && at.x < e_->screen.width - 40 && at.y < e_->screen.height - 40)
                inView.push_back(fish->transform()->position());
        }
        // There is a fixed number of marks, so when more target fish are in view than that, each
        // mark is used and the other fish go without.
        const std::size_t expected = std::min(inView.size(), marks->marks.size());
        EXPECT_EQ(marks->shownCount(), static_cast<int>(expected)) << "target " << target;
        targetsWithFishInView += inView.empty() ? 0 : 1;
        for (const engine::GameObject* mark : marks->marks) {
            if (!mark->activeSelf()) continue;
            const glm::vec3 m = mark->transform()->position();
            // A mark belongs to a fish when it has the same x to within 0.001 and hangs above it
            // by less than 4 units.
            const bool overOne = std::any_of(inView.begin(), inView.end(), [&](const glm::vec3& f) {
                return std::abs(f.x - m.x) < 1e-3f && m.y > f.y && m.y < f.y + 4.0f;
            });
            EXPECT_TRUE(overOne) << "target " << target << ": a mark over no target fish in view";
        }
    }
    EXPECT_GT(targetsWithFishInView, 0);  // the check saw marks at all
}

}  // namespace
