// The far scenery's motion: a Parallax layer follows its object at a fraction and steps its anchor
// by its own width; a MovingObject drifts along its own x in game time and goes back to its start
// once past its end.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "game/scenery/MovingObject.h"
#include "game/scenery/Parallax.h"

namespace {

using engine::GameObject;

class SceneryMotionTest : public ::testing::Test {
protected:
    /// A layer with a sprite `width` wide at x = `at`, following `followed_`.
    Parallax* Layer(float speed, float width, float at = 0.0f) {
        GameObject* obj = scene_.CreateObject("Layer");
        obj->transform()->localPosition = {at, 2.0f, 0.5f};
        obj->AddComponent<engine::render::SpriteRenderer>()->size = {width, 1.0f};
        auto* p = obj->AddComponent<Parallax>();
        p->Player = followed_;
        p->ParallaxSpeed = speed;
        return p;
    }
    MovingObject* Drifter(glm::vec3 at, float speed, glm::vec3 startPos, float endPosX) {
        GameObject* obj = scene_.CreateObject("Drifter");
        obj->transform()->localPosition = at;
        auto* m = obj->AddComponent<MovingObject>();
        m->speed = speed;
        m->startPos = startPos;
        m->endPosX = endPosX;
        return m;
    }
    void Frame(double seconds = 0.25) { engine_.RunFrame(seconds); }
    float X(const engine::Component* c) const { return c->transform()->position().x; }

    engine::Engine engine_{true, 1};
    engine::Scene& scene_ = engine_.NewScene("scenery");
    GameObject* followed_ = scene_.CreateObject("Boat");
};

TEST_F(SceneryMotionTest, ALayerFollowsAtItsFractionAndItsAnchorStepsOnTheNextFrame) {
    Parallax* layer = Layer(0.5f, 10.0f);
    Frame();  // first frame: measured, anchored at 0
    EXPECT_FLOAT_EQ(layer->length, 10.0f);
    EXPECT_FLOAT_EQ(layer->startPosX, 0.0f);

    followed_->transform()->localPosition.x = 25.0f;
    Frame();
    EXPECT_FLOAT_EQ(X(layer), 12.5f);
    EXPECT_FLOAT_EQ(layer->temp, 12.5f);
    EXPECT_FLOAT_EQ(layer->dist, 12.5f);
    EXPECT_FLOAT_EQ(layer->startPosX, 10.0f);  // 12.5 > 0 + 10
    Frame();
    EXPECT_FLOAT_EQ(X(layer), 22.5f);
    EXPECT_FLOAT_EQ(layer->startPosX, 10.0f);                 // 12.5 is within 10 +- 10
    EXPECT_FLOAT_EQ(layer->transform()->position().y, 2.0f);  // y and z are left alone
    EXPECT_FLOAT_EQ(layer->transform()->position().z, 0.5f);

    // Back the other way, far: one step a frame, down.
    followed_->transform()->localPosition.x = -40.0f;
    Frame();
    EXPECT_FLOAT_EQ(layer->startPosX, 0.0f);
    Frame();
    EXPECT_FLOAT_EQ(layer->startPosX, -10.0f);
}

TEST_F(SceneryMotionTest, AtFullSpeedTheAnchorWalksBackToWithinAWidthOfZero) {
    Parallax* layer = Layer(1.0f, 10.0f, 35.0f);
    followed_->transform()->localPosition.x = 7.0f;
    const float anchors[] = {25.0f, 15.0f, 5.0f, 5.0f};  // after frames 1.. (the first measures at 35)
    for (float want : anchors) {
        Frame();
        EXPECT_FLOAT_EQ(layer->temp, 0.0f);
        EXPECT_FLOAT_EQ(layer->startPosX, want);
    }
    EXPECT_FLOAT_EQ(X(layer), 5.0f + 7.0f);  // the anchor as it stood that frame, plus the full x
}

TEST_F(SceneryMotionTest, ALayerMeasuresItsTurnedScaledSpriteOnceAndWithoutOneNeverSteps) {
    Parallax* layer = Layer(0.0f, 4.0f);
    layer->transform()->localScale = {2.0f, 3.0f, 1.0f};
    layer->transform()->localEulerAngles.z = 90.0f;
    Frame();
    EXPECT_NEAR(layer->length, 3.0f, 1e-4f);  // the 1 x 3 height now lies along x
    layer->gameObject()->GetComponent<engine::render::SpriteRenderer>()->size.x = 100.0f;
    Frame();
    EXPECT_NEAR(layer->length, 3.0f, 1e-4f);

    GameObject* bare = scene_.CreateObject("Bare");
    auto* p = bare->AddComponent<Parallax>();
    p->Player = followed_;
    followed_->transform()->localPosition.x = 50.0f;
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(p->length, 0.0f);
    EXPECT_FLOAT_EQ(p->startPosX, 0.0f);
}

TEST_F(SceneryMotionTest, ADrifterGoesBackToItsStartWhenPastItsEndAndStepsTheSameFrame) {
    MovingObject* m = Drifter({1.0f, 3.0f, 0.0f}, -4.0f, {20.0f, 3.5f, 0.0f}, 0.0f);
    Frame();  // 1 -> 0: not below the end (strict)
    EXPECT_FLOAT_EQ(X(m), 0.0f);
    Frame();  // 0 -> -1
    EXPECT_FLOAT_EQ(X(m), -1.0f);
    Frame();  // below 0: back to 20, then one step
    EXPECT_FLOAT_EQ(X(m), 19.0f);
    EXPECT_FLOAT_EQ(m->transform()->position().y, 3.5f);
}

TEST_F(SceneryMotionTest, ADrifterMovesInGameTimeAlongItsOwnXAxis) {
    MovingObject* m = Drifter({0.0f, 0.0f, 0.0f}, 2.0f, {0.0f, 0.0f, 0.0f}, -100.0f);
    engine_.time.timeScale = 0.3f;
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_NEAR(X(m), 0.3f * 2.0f * 1.0f, 1e-5f);
    engine_.time.timeScale = 1.0f;

    MovingObject* turned = Drifter({0.0f, 0.0f, 0.0f}, 2.0f, {0.0f, 0.0f, 0.0f}, -100.0f);
    turned->transform()->localEulerAngles.z = 90.0f;
    Frame();
    EXPECT_NEAR(X(turned), 0.0f, 1e-5f);
    EXPECT_NEAR(turned->transform()->position().y, 0.5f, 1e-5f);
}

}  // namespace
