// Every screen of the game at the phone shapes it ships on: each button a player can press is at
// least 48 dp on both sides, and each text is drawn inside its own rectangle at 11 dp or more.
// "Every screen" is the state after the opening plus, one at a time, each panel that hangs hidden
// under a canvas (and each hidden canvas, such as the ad overlay), so a screen added later is
// checked without being listed here. Violations are listed by object path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hub/GameManager.h"
#include "game/progress/BookManager.h"
#include "game/progress/UiManager.h"
#include "scenes/GameScene.h"
#include "sdk/Services.h"

namespace {

using engine::GameObject;

struct Phone {
    const char* name;
    int pixelsWide, pixelsHigh;
    float density;  ///< pixels per dp
};

constexpr float kMinTouchDp = 48.0f;
constexpr float kMinTextDp = 11.0f;
constexpr float kSlack = 1.0f;  ///< reference units a drawn block may pass its rect by (rounding)

std::string PathOf(const GameObject& obj) {
    std::string path = obj.name;
    for (const engine::Transform* t = obj.transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

class LayoutSizeCheck : public ::testing::TestWithParam<Phone> {
protected:
    void SetUp() override {
        const Phone& phone = GetParam();
        dir_ = std::filesystem::temp_directory_path() / (std::string("saltline-layout-") + phone.name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        e_.log.SetEcho(false);
        e_.settings.LoadFile(app::AssetDir() + "/settings.json");
        e_.screen = engine::Screen::ForOutput(phone.pixelsWide, phone.pixelsHigh);
        // The longest texts a player can reach: the largest balance the counter can hold.
        e_.prefs.Open((dir_ / "prefs.db").string(), e_.log);
        e_.prefs.SetInt("MONEY", 2147483647);
        services_ = app::StartDeviceServices(e_, dir_.string(), true);
        scenes::SceneOptions options;
        options.assetDir = app::AssetDir();
        options.dev = true;  // the developer panels are screens too
        ASSERT_TRUE(scenes::BuildGameScene(e_, options));
        ASSERT_TRUE(renderer_.InitHeadless(phone.pixelsWide, phone.pixelsHigh));
        dpPerUnit_ = static_cast<float>(phone.pixelsWide) / phone.density / e_.screen.width;
    }
    void TearDown() override {
        services_.reset();
        std::filesystem::remove_all(dir_);
    }

    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) e_.RunFrame(1.0 / 60.0);
    }

    /// Renders the scene as it stands and notes every violation of what is active.
    void Check(const std::string& screen) {
        renderer_.Render(*e_.scene());
        for (const engine::Component* c : e_.scene()->components()) {
            const GameObject* obj = c->gameObject();
            if (!obj->activeInHierarchy() || !c->enabled()) continue;
            const auto* rt = obj->GetComponent<engine::ui::RectTransform>();
            if (!rt) continue;
            const engine::ui::Rect r = rt->ScreenRect();
            if (const auto* button = dynamic_cast<const engine::ui::Button*>(c)) {
                if (!button->IsInteractable()) continue;
                const float side = std::min(r.w, r.h) * dpPerUnit_;
                if (side + 0.05f < kMinTouchDp)
                    Note(screen, PathOf(*obj) + ": button " + Dp(r.w) + " x " + Dp(r.h) + " dp");
            } else if (const auto* text = dynamic_cast<const engine::ui::Text*>(c)) {
                engine::ui::Rect drawn;
                float fit = 1.0f;
                if (!renderer_.DrawnTextRect(*text, drawn, &fit)) continue;
                if (drawn.x < r.x - kSlack || drawn.y < r.y - kSlack ||
                    drawn.x + drawn.w > r.x + r.w + kSlack || drawn.y + drawn.h > r.y + r.h + kSlack)
                    Note(screen, PathOf(*obj) + ": text \"" + text->PlainText() + "\" drawn " + Dp(drawn.w) +
                                     " x " + Dp(drawn.h) + " dp in a " + Dp(r.w) + " x " + Dp(r.h) +
                                     " dp rect");
                const float em = text->fontSize * fit * rt->ScreenScale().y * dpPerUnit_;
                if (em + 0.05f < kMinTextDp)
                    Note(screen, PathOf(*obj) + ": text \"" + text->PlainText() + "\" at " +
                                     Dp(em / dpPerUnit_) + " dp");
            }
        }
    }

    /// The hidden canvases, and the hidden children of every object that covers a whole canvas
    /// (the canvas itself, and groups such as the main interface's): the panels and prompts.
    std::vector<GameObject*> HiddenScreens() {
        std::vector<GameObject*> out;
        for (const engine::Component* c : e_.scene()->components()) {
            if (!dynamic_cast<const engine::ui::Canvas*>(c)) continue;
            GameObject* canvas = c->gameObject();
            if (canvas->transform()->parent()) continue;  // nested canvases are drawn with their tree
            if (!canvas->activeSelf()) {
                out.push_back(canvas);
                continue;
            }
            CollectHidden(*canvas, canvas->GetComponent<engine::ui::RectTransform>()->ScreenRect(), out);
        }
        return out;
    }
    static void CollectHidden(GameObject& cover, const engine::ui::Rect& whole,
                              std::vector<GameObject*>& out) {
        for (engine::Transform* child : cover.transform()->children()) {
            GameObject* obj = child->gameObject();
            if (!obj->activeSelf()) {
                out.push_back(obj);
                continue;
            }
            const auto* rt = obj->GetComponent<engine::ui::RectTransform>();
            if (!rt) continue;
            const engine::ui::Rect r = rt->ScreenRect();
            if (std::abs(r.x - whole.x) < 0.5f && std::abs(r.y - whole.y) < 0.5f &&
                std::abs(r.w - whole.w) < 0.5f && std::abs(r.h - whole.h) < 0.5f)
                CollectHidden(*obj, whole, out);
        }
    }

    std::string Dp(float units) const {
        const float dp = units * dpPerUnit_;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(dp));
        return buf;
    }
    void Note(const std::string& screen, const std::string& what) {
        if (seen_.insert(what).second) violations_.push_back(screen + ": " + what);
    }

    std::filesystem::path dir_;
    engine::Engine e_{true, 1};
    std::unique_ptr<sdk::Services> services_;
    engine::render::Renderer renderer_{e_.log};
    float dpPerUnit_ = 1.0f;
    std::set<std::string> seen_;
    std::vector<std::string> violations_;
};

TEST_P(LayoutSizeCheck, EveryScreenHasTouchTargetsAndTextThatFit) {
    Run(6.0);  // past the opening: the main screen is up
    Check("main");
    // The catch panel with the longest fish names and values, each picture tagged as a first catch
    // and the target's marked, as a haul shows them.
    UiManager* ui = GameManager::instance ? GameManager::instance->uiManager : nullptr;
    ASSERT_NE(ui, nullptr);
    for (int num : {44, 40, 31, 0}) {
        ui->AddGetFishImg(num);
        if (!ui->getFishImgList.empty()) BookManager::MarkNew(ui->getFishImgList.back(), true);
    }
    for (GameObject* screen : HiddenScreens()) {
        screen->SetActive(true);
        Run(0.7);  // panels that grow in have settled
        Check(screen->name);
        screen->SetActive(false);
        Run(0.1);
    }
    for (const std::string& v : violations_) ADD_FAILURE() << GetParam().name << " " << v;
}

INSTANTIATE_TEST_SUITE_P(Phones, LayoutSizeCheck,
                         ::testing::Values(Phone{"360x640", 360, 640, 1.0f}, Phone{"390x844", 390, 844, 1.0f},
                                           Phone{"412x915", 412, 915, 1.0f},
                                           Phone{"1080x2400", 1080, 2400, 3.0f}),
                         [](const ::testing::TestParamInfo<Phone>& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), 'x', '_');
                             return n;
                         });

}  // namespace
