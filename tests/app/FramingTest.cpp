// The world as a player first sees it at rest: every boat and its fisher inside the idle view, and
// the smallest fish near the surface drawn big enough to read on a small phone.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "app/App.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/DepthBands.h"
#include "scenes/GameScene.h"

namespace {

using engine::GameObject;

/// The narrowest canvas a portrait phone gives (9:16 and taller): 1080 reference units across the
/// 1920 the lens spans, and 3 reference units a dp on a 360 dp wide phone.
constexpr float kCanvasWidthOverLens = 1080.0f / 1920.0f;
constexpr float kDpPerReference = 360.0f / 1080.0f;

class Framing : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder a test: ctest runs the cases of this suite side by side, as separate processes.
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("saltline-framing-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        e.log.SetEcho(false);
        e.settings.LoadFile(app::AssetDir() + "/settings.json");
        app::StartDeviceServices(e, dir.string(), true);
        scenes::SceneOptions options;
        options.assetDir = app::AssetDir();
        ASSERT_TRUE(scenes::BuildGameScene(e, options));
        GameObject* idleObj = e.scene()->Find("IdleCamera");
        ASSERT_NE(idleObj, nullptr);
        idle = idleObj->GetComponent<engine::camera::VirtualCamera>();
        ASSERT_NE(idle, nullptr);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    /// World units from the middle of the idle view to its top edge.
    float HalfHeight() const {
        return -idle->followOffset.z * std::tan(0.5f * idle->fieldOfView * 3.14159265f / 180.0f);
    }
    /// dp a world unit spans on a 360 dp wide phone.
    float DpPerUnit() const { return 960.0f / HalfHeight() * kDpPerReference; }

    engine::Engine e{true, 1};
    std::filesystem::path dir;
    engine::camera::VirtualCamera* idle = nullptr;
};

TEST_F(Framing, EveryBoatIsInsideTheIdleViewAtRest) {
    // The boat object stands at the view's follow target; its models are centred on it.
    const float halfWidth = HalfHeight() * kCanvasWidthOverLens;
    const float left = idle->followOffset.x - halfWidth, right = idle->followOffset.x + halfWidth;
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "Boat0" + std::to_string(i);
        SCOPED_TRACE(name);
        GameObject* boat = e.scene()->Find(name);
        ASSERT_NE(boat, nullptr);
        const float half = 0.5f * boat->GetComponent<engine::render::SpriteRenderer>()->size.x;
        EXPECT_GE(-half, left) << "the stern is cut by " << (left + half) * DpPerUnit() << " dp";
        EXPECT_LE(half, right);
    }
}

TEST_F(Framing, SurfaceFishAreDrawnBigEnoughToRead) {
    // The first level's species live nearest the surface; the smallest of them sets the bar.
    float smallest = 1e9f;
    for (int n = 1; n <= 14; ++n) {
        const std::string name = std::string("Fish_lv1_") + (n < 10 ? "00" : "0") + std::to_string(n);
        GameObject* fish = e.scene()->Find(name);
        ASSERT_NE(fish, nullptr) << name;
        smallest = std::min(smallest, fish->GetComponent<engine::render::SpriteRenderer>()->size.y);
    }
    EXPECT_GE(smallest * DpPerUnit(), 11.0f) << "dp tall at 360 dp wide";
}

TEST_F(Framing, EachDepthBandCarriesItsLevelBadgeWithTheBoat) {
    GameObject* boat = e.scene()->Find("Player");
    ASSERT_NE(boat, nullptr);
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE(level);
        GameObject* marker = e.scene()->Find("DepthMarker" + std::to_string(level));
        ASSERT_NE(marker, nullptr);
        EXPECT_TRUE(marker->transform()->IsChildOf(boat->transform())) << "stays in view as the boat drives";
        const float y = marker->transform()->position().y;
        EXPECT_LT(y, LevelBand(level).top);
        EXPECT_GT(y, LevelBand(level).bottom);
        const auto* sprite = marker->GetComponent<engine::render::SpriteRenderer>();
        ASSERT_NE(sprite->sprite, nullptr);
        EXPECT_EQ(sprite->sprite->name, "levelBadge" + std::to_string(level));
    }
}

}  // namespace
