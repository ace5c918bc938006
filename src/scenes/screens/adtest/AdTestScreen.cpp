/*
 * Builds the ad test panel and the button that opens it, then connects both to the code they run.
 * Buttons hold only the name of an operation; the functions behind those names are registered at
 * the end, on the engine reached through `managers`, so each name must be spelled the same in both
 * places. The panel starts hidden, and a PanelToggle on `managers` shows and hides it.
 */
#include "scenes/screens/adtest/AdTestScreen.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/PanelToggle.h"
#include "game/publisher/ads/AdTestScript.h"
#include "scenes/Palette.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/SceneArt.h"
#include "scenes/screens/adtest/AdTestValues.h"

namespace scenes {

using engine::GameObject;
namespace p = palette;
using namespace adtest;

void BuildAdTestScreen(UiBuilder& b, GameObject* canvas, GameObject* settingsBox, GameObject* managers,
                       const art::ScenePictures& pics) {
    GameObject* panel = b.Stretch("AdTestPanel", canvas);
    b.Image(panel, nullptr, p::kDim, true);
    GameObject* box = b.Rect("AdTestBox", panel, {0.5f, 0.5f}, {0, 0}, kBoxSize);
    b.Image(box, &pics.panel, p::kPanelBlue, true);
    b.Label(b.Rect("AdTestTitle", box, {0.5f, 1}, kTitleAt, kTitleSize), "AD TEST", kTitleFontSize, p::kInk);
    GameObject* closeBtn = b.Rect("AdTestCloseButton", box, {1, 1}, kCloseAt, kCloseSize);
    b.Button(closeBtn, "AdTestPanel.Close", b.Image(closeBtn, &pics.close));

    // The table below keeps bare pointers into these label strings, so they must stay alive until
    // the loop has built the buttons.
    const std::string stage = std::to_string(kTestStage);
    const std::string tryLabel = "TRY STAGE " + stage;
    const std::string clearLabel = "CLEAR STAGE " + stage;
    // One row per button, from top to bottom. `passesStage` marks the rows whose operation takes a
    // stage number; it also gives them the orange colour.
    const struct {
        const char* name;
        const char* op;
        const char* label;
        bool passesStage;
    } buttons[] = {
        {"AdTestISButton", "AdTestScript.OnClickIS", "INTERSTITIAL", false},
        {"AdTestRVButton", "AdTestScript.OnClickRV", "REWARDED VIDEO", false},
        {"AdTestBannerButton", "AdTestScript.OnClickBanner", "BANNER", false},
        {"AdTestTryStageButton", "AdTestScript.TryStage", tryLabel.c_str(), true},
        {"AdTestClearStageButton", "AdTestScript.ClearStage", clearLabel.c_str(), true},
    };
    // Tops step down by 176 for buttons 150 high, leaving gaps of 26: y is -230, -406, -582, -758
    // and -934.
    float y = kFirstButtonY;
    for (const auto& row : buttons) {
        GameObject* btn = b.IconButton(row.name, box, {0.5f, 1}, {0, y}, kButtonSize, row.op, &pics.panel,
                                       row.passesStage ? p::kBaitOrange : p::kGreen, nullptr, row.label,
                                       kButtonFontSize);
        // The same constant fills the label and the argument, so the button always names the stage
        // it sends.
        if (row.passesStage) btn->GetComponent<engine::ui::Button>()->argument = kTestStage;
        y -= kButtonStep;
    }
    panel->SetActive(false);

    // Placed on the settings box and not in the panel, so it can be reached while the panel is
    // hidden.
    b.IconButton("AdTestOpenButton", settingsBox, {0.5f, 0}, kOpenAt, kOpenSize, "AdTestPanel.Open", &pics.panel,
                 p::kNavy, nullptr, "AD TEST", kOpenFontSize);

    // Kept off the panel itself, so hiding the panel does not deactivate the component that has to
    // open it again.
    auto* toggle = managers->AddComponent<engine::ui::PanelToggle>();
    toggle->panel = panel;
    auto* script = managers->AddComponent<AdTestScript>();
    engine::Operations& ops = managers->scene()->engine().operations;
    // The functions capture plain pointers to the two components, so they may run only while
    // `managers` still has them.
    ops.Register("AdTestPanel.Open", [toggle] { toggle->Open(); });
    ops.Register("AdTestPanel.Close", [toggle] { toggle->Close(); });
    ops.Register("AdTestScript.OnClickIS", [script] { script->OnClickIS(); });
    ops.Register("AdTestScript.OnClickRV", [script] { script->OnClickRV(); });
    ops.Register("AdTestScript.OnClickBanner", [script] { script->OnClickBanner(); });
    // A call without a number falls back to the test stage, 7.
    ops.Register("AdTestScript.TryStage",
                 [script](std::optional<int> n) { script->TryStage(n.value_or(kTestStage)); });
    ops.Register("AdTestScript.ClearStage",
                 [script](std::optional<int> n) { script->ClearStage(n.value_or(kTestStage)); });
}

}  // namespace scenes
