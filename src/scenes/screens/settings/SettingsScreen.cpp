/*
 * Builds the settings box as a tree of scene objects, then connects it to the code that answers
 * its buttons. The two steps meet in the SettingsPanel value, which carries the marks and the
 * panel from the first call to the second, and in the operation names, plain strings written on
 * the buttons and again at registration. BuildSettingsPanel therefore runs first, and renaming an
 * operation means changing both functions.
 */
#include "scenes/screens/settings/SettingsScreen.h"

#include "engine/core/Engine.h"
#include "engine/ui/PanelToggle.h"
#include "game/core/SettingManager.h"
#include "scenes/Palette.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/SceneArt.h"
#include "scenes/screens/settings/SettingsValues.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::render::Picture;
namespace ui = engine::ui;
namespace p = palette;
using namespace settings;

// Rows are filled by position and five of the seven fields are strings, so two swapped names still
// compile and give a wrong label or a dead switch.
struct SwitchRow {
    const char* rowName;
    const char* label;
    const Picture* icon;
    float y;  ///< from the box's top
    const char* switchName;
    const char* operation;
    const char* markName;
};

/// A row with an icon, a label and a switch; returns the switch's mark: a green track with the
/// knob on the right, shown exactly while the switch is on.
GameObject* BuildSwitchRow(UiBuilder& b, GameObject* box, const art::ScenePictures& pics,
                           const SwitchRow& r) {
    // The offset runs down from the top edge, hence the negative values: rows at -250 and -430 are
    // 180 apart, which leaves 30 units between rows 150 high.
    GameObject* row = b.Rect(r.rowName, box, {0.5f, 1}, {0, r.y}, kRowSize);
    b.Image(b.Rect("Icon", row, {0, 0.5f}, {0, 0}, kRowIconSize), r.icon, p::kInk);
    b.Label(b.Rect("Label", row, {0, 0.5f}, kRowLabelAt, kRowLabelSize), r.label, kPanelFontSize, p::kInk,
            ui::TextAnchor::MiddleLeft);
    GameObject* sw = b.Rect(r.switchName, row, {1, 0.5f}, {0, 0}, kSwitchSize);
    b.Button(sw, r.operation, b.Image(sw, &pics.switchTrack, p::kSwitchOff));
    // The on look is a child stretched over the whole off look, so showing or hiding this one
    // object changes the switch's appearance.
    GameObject* mark = b.Stretch(r.markName, sw);
    b.Image(mark, &pics.switchTrack, p::kGreen);
    b.Image(b.Rect("KnobOn", mark, {1, 0.5f}, {-kKnobInset, 0}, kKnobSize), &pics.switchKnob);
    b.Label(b.Rect("OnLabel", mark, {0, 0.5f}, kOnLabelAt, kSwitchLabelSize), "ON", kSwitchFontSize,
            p::kWhite, ui::TextAnchor::MiddleLeft);
    b.Image(b.Rect("KnobOff", sw, {0, 0.5f}, {kKnobInset, 0}, kKnobSize), &pics.switchKnob);
    b.Label(b.Rect("OffLabel", sw, {1, 0.5f}, kOffLabelAt, kSwitchLabelSize), "OFF", kSwitchFontSize, p::kInk,
            ui::TextAnchor::MiddleRight);
    // The mark was created before the off knob and label, and later siblings draw on top. On the
    // 264 wide track the off knob covers 10 to 134 and the on knob 130 to 254, so without this
    // move both knobs would show.
    mark->transform()->SetAsLastSibling();
    return mark;
}

}  // namespace

SettingsPanel BuildSettingsPanel(UiBuilder& b, GameObject* canvas, const art::ScenePictures& pics) {
    SettingsPanel s;
    GameObject* settingPanel = b.Stretch("SettingPanel", canvas);
    b.Image(settingPanel, nullptr, p::kDim, true);
    GameObject* box = b.Rect("SettingBox", settingPanel, {0.5f, 0.5f}, {0, 0}, kBoxSize);
    b.Image(box, &pics.panel, p::kPanelBlue, true);
    b.Label(b.Rect("SettingTitle", box, {0.5f, 1}, kTitleAt, kTitleSize), "SETTINGS", kTitleFontSize,
            p::kInk);
    GameObject* closeBtn = b.Rect("SettingCloseButton", box, {1, 1}, kCloseAt, kCloseSize);
    b.Button(closeBtn, "SettingPanel.Close", b.Image(closeBtn, &pics.close));

    s.soundMark = BuildSwitchRow(b, box, pics,
                                 {"SoundRow", "Sound", &pics.speaker, kSoundRowY, "SoundSwitch",
                                  "SettingManager.SoundOnOffBtn", "SoundOnImg"});
    s.vibrationMark =
        BuildSwitchRow(b, box, pics,
                       {"VibrationRow", "Vibration", &pics.vibration, kVibrationRowY, "VibrationSwitch",
                        "SettingManager.VibrationOnOffbtn", "VibrationOnImg"});

    b.Text(b.Rect("FollowLabel", box, {0.5f, 0}, kFollowAt, kFollowSize), "Follow us", kFollowFontSize,
           p::kInk, ui::TextAnchor::MiddleCenter, false);
    // Offsets from the bottom centre: buttons 180 wide at -230, 0 and 230 have 50 units between
    // them.
    const struct {
        const char* name;
        const char* op;
        const Picture* pic;
        float x;
    } links[] = {{"FacebookButton", "SettingManager.FaceBookBt", &pics.facebook, -kLinkStep},
                 {"InstagramButton", "SettingManager.InstagramBt", &pics.instagram, 0.0f},
                 {"YouTubeButton", "SettingManager.YouTubeBt", &pics.youtube, kLinkStep}};
    for (const auto& l : links) {
        GameObject* btn = b.Rect(l.name, box, {0.5f, 0}, {l.x, kLinkY}, kLinkButtonSize);
        b.Button(btn, l.op, b.Image(btn, l.pic));
    }
    settingPanel->SetActive(false);
    s.panel = settingPanel;
    s.box = box;
    return s;
}

SettingManager* AddSettingManager(GameObject* managers, const SettingsPanel& panel, GameObject* openButton) {
    auto* set = managers->AddComponent<SettingManager>();
    set->soundOnImg = panel.soundMark;
    set->vibrationOnImg = panel.vibrationMark;

    // The toggle sits on the open button, not on the panel, which is inactive while closed.
    auto* toggle = openButton->AddComponent<ui::PanelToggle>();
    toggle->panel = panel.panel;
    engine::Operations& ops = managers->scene()->engine().operations;
    // The handlers keep plain pointers to the two components, so they may run only while those
    // components exist.
    ops.Register("SettingPanel.Open", [toggle] { toggle->Open(); });
    ops.Register("SettingPanel.Close", [toggle] { toggle->Close(); });
    ops.Register("SettingManager.SoundOnOffBtn", [set] { set->SoundOnOffBtn(); });
    ops.Register("SettingManager.VibrationOnOffbtn", [set] { set->VibrationOnOffbtn(); });
    ops.Register("SettingManager.FaceBookBt", [set] { set->FaceBookBt(); });
    ops.Register("SettingManager.InstagramBt", [set] { set->InstagramBt(); });
    ops.Register("SettingManager.YouTubeBt", [set] { set->YouTubeBt(); });
    return set;
}

}  // namespace scenes
