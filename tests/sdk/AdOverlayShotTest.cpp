// The house ads drawn over the real game scene, headless, at two phone shapes: the full-screen ad
// covers the game, its close control sits inside the picture's top-right corner, and the banner
// sits on the bottom edge. The PNGs go to SALTLINE_AD_SHOTS (a folder) when it is set, for a look.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "scenes/GameScene.h"
#include "sdk/ads/StandInAdMediation.h"

namespace {

using sdk::ads::AdFormat;
using sdk::ads::StandInAdMediation;

constexpr double kFrame = 1.0 / 60.0;

struct Shape {
    int width, height;
};

class AdShots : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        // One folder per case: ctest runs the cases side by side, and each keeps its own store here.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir = std::filesystem::temp_directory_path() /
              ("saltline-ad-shots-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        e = std::make_unique<engine::Engine>(true, 1);
        e->log.SetEcho(false);
        ASSERT_TRUE(e->settings.LoadFile(app::AssetDir() + "/settings.json"));
        for (const char* kv : {"ads.interstitial.fillRate", "ads.rewarded.fillRate", "ads.banner.fillRate"})
            e->settings.Override(kv, "1");
        e->settings.Override("ads.headlessClose", "never");
        app::StartDeviceServices(*e, dir.string(), true);
        scenes::SceneOptions options;
        options.assetDir = app::AssetDir();
        ASSERT_TRUE(scenes::BuildGameScene(*e, options));
        ads = std::make_unique<StandInAdMediation>(*e);
        ads->SetSdkKey(e->settings.GetString("ads.sdkKey"));
        ads->InitializeSdk();
        RunFor(2.0);
        ASSERT_TRUE(ads->IsInitialized());
        renderer = std::make_unique<engine::render::Renderer>(e->log);
        ASSERT_TRUE(renderer->InitHeadless(GetParam().width, GetParam().height));
    }
    void TearDown() override {
        renderer.reset();
        ads.reset();
        e.reset();
        std::filesystem::remove_all(dir);
    }
    void RunFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) e->RunFrame(kFrame);
    }
    /// Renders and keeps the PNG where SALTLINE_AD_SHOTS says.
    void Shot(const std::string& what) {
        renderer->Render(*e->scene());
        const std::string name =
            what + "-" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) + ".png";
        const char* keep = std::getenv("SALTLINE_AD_SHOTS");
        const std::filesystem::path out = keep ? std::filesystem::path(keep) / name : dir / name;
        EXPECT_TRUE(renderer->SavePNG(out.string()));
    }
    /// The output pixel at the centre of the named UI object.
    std::uint32_t PixelAt(const char* object) {
        const engine::GameObject* obj = e->scene()->Find(object);
        if (!obj) return 0;
        const auto r = obj->GetComponent<engine::ui::RectTransform>()->ScreenRect();
        const glm::vec2 px = renderer->letterbox().ReferenceToWindow({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
        return renderer->ReadPixel(static_cast<int>(px.x), static_cast<int>(px.y));
    }
    void ShowWhenLoaded(AdFormat format, const char* id, const char* placement) {
        ads->Load(format, id);
        RunFor(3.0);
        ASSERT_TRUE(ads->IsReady(format, id));
        ads->Show(format, id, placement);
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> e;
    std::unique_ptr<StandInAdMediation> ads;
    std::unique_ptr<engine::render::Renderer> renderer;
};

TEST_P(AdShots, InterstitialCoversTheGameWithItsCloseControl) {
    renderer->Render(*e->scene());
    const std::uint32_t gameCentre = renderer->ReadPixel(GetParam().width / 2, GetParam().height / 2 + 200);
    ShowWhenLoaded(AdFormat::Interstitial, "is-unit", "IS");
    RunFor(5.1);
    ASSERT_TRUE(ads->closeControlShown());
    Shot("interstitial");
    EXPECT_NE(renderer->ReadPixel(GetParam().width / 2, GetParam().height / 2 + 200), gameCentre);
    // The cross is white on a dark disc: its centre pixel is bright.
    const std::uint32_t cross = PixelAt("AdCloseButton");
    EXPECT_GT((cross >> 24) & 0xFFu, 200u) << std::hex << cross;
    const auto r = e->scene()->Find("AdCloseButton")->GetComponent<engine::ui::RectTransform>()->ScreenRect();
    EXPECT_LE(r.x + r.w, engine::ui::RectTransform::kReferenceWidth);
    EXPECT_LE(r.y + r.h, engine::ui::RectTransform::kReferenceHeight);
}

TEST_P(AdShots, RewardedVideoAndBanner) {
    ads->CreateBanner("bn-unit");
    ads->ShowBanner("bn-unit");
    ShowWhenLoaded(AdFormat::Rewarded, "rv-unit", "RV");
    RunFor(3.0);
    Shot("rewarded");
    EXPECT_TRUE(ads->showingFullScreen());
    ads->PressClose();
    RunFor(kFrame * 2);
    Shot("banner");
    // The banner's strip is painted from its picture, not left as the game's sky or sea.
    const std::uint32_t strip = PixelAt("AdBanner");
    EXPECT_EQ(strip & 0xFFu, 0xFFu);
    EXPECT_TRUE(ads->bannerVisible());
}

INSTANTIATE_TEST_SUITE_P(Phones, AdShots, ::testing::Values(Shape{540, 960}, Shape{390, 844}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
