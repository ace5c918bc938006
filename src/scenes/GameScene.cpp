#include "scenes/GameScene.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hub/GameManager.h"
#include "game/core/GoogleSheetManager.h"
#include "game/core/SettingManager.h"
#include "game/core/SoundManager.h"
#include "game/hunting/CameraManager.h"
#include "game/progress/UiManager.h"
#include "scenes/CameraRig.h"
#include "scenes/PanelToggle.h"
#include "scenes/SceneAssets.h"
#include "scenes/SceneValues.h"
#include "scenes/ScreensScene.h"
#include "scenes/SeaScene.h"
#include "scenes/ShotScene.h"
#include "scenes/UiBuilder.h"

namespace scenes {

namespace {

namespace v = values;
using engine::GameObject;
using engine::render::Color;
using engine::render::Picture;
namespace ui = engine::ui;

const Color kInk{0.10f, 0.18f, 0.30f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kPanelBlue{0.93f, 0.97f, 1.0f, 1.0f};
const Color kSwitchOn{0.22f, 0.74f, 0.52f, 1.0f};
const Color kSwitchOff{0.70f, 0.74f, 0.80f, 1.0f};

GameObject* Sprite(engine::Scene& scene, const char* name, GameObject* parent, const Picture* pic,
                   glm::vec3 pos, glm::vec2 size, int order, Color color = Color(1.0f)) {
    GameObject* obj = scene.CreateObject(name, parent);
    obj->transform()->localPosition = pos;
    auto* sr = obj->AddComponent<engine::render::SpriteRenderer>();
    sr->sprite = pic;
    sr->size = size;
    sr->sortingOrder = order;
    sr->color = color;
    return obj;
}

/// The sea, the sky and the seabed: the world behind the fish.
void BuildWorld(engine::Scene& scene, const art::ScenePictures& pics) {
    GameObject* world = scene.CreateObject("World");
    const float width = v::kSeaRight - v::kSeaLeft, centreX = 0.5f * (v::kSeaLeft + v::kSeaRight);
    Sprite(scene, "Sky", world, &pics.sky, {centreX, 0.5f * v::kSkyTop, 0.0f}, {width, v::kSkyTop}, -100);
    for (int i = 0; i < 6; ++i) {
        // Far islands on the horizon, drawn under the water line so their feet are hidden.
        const float x = -20.0f + i * 62.0f + 9.0f * std::sin(i * 2.1f);
        Sprite(scene, "Island", world, &pics.island, {x, 0.9f, 0.0f}, {16.0f, 3.0f}, -95);
    }
    Sprite(scene, "Sea", world, &pics.sea, {centreX, 0.5f * v::kSeaBottom, 0.0f}, {width, -v::kSeaBottom},
           -90);
    for (int i = 0; i < 24; ++i) {
        GameObject* shaft = Sprite(scene, "LightShaft", world, &pics.lightShaft,
                                   {-10.0f + i * 11.5f, -6.0f, 0.0f}, {4.0f, 12.0f}, -85);
        shaft->transform()->localEulerAngles.z = -12.0f + 5.0f * std::sin(i * 1.7f);
    }
    for (int i = 0; i < 40; ++i) {
        const float x = -10.0f + i * 6.7f, y = -2.0f - std::fmod(i * 3.7f, 14.0f);
        const float r = 0.18f + 0.12f * std::fmod(i * 0.37f, 1.0f);
        Sprite(scene, "Bubble", world, &pics.bubble, {x, y, 0.0f}, {r, r}, -84);
    }
    Sprite(scene, "SeaSurface", world, &pics.surface, {centreX, -0.35f, 0.0f}, {width, 0.9f}, -80);
    Sprite(scene, "Seabed", world, &pics.seabed, {centreX, v::kSeaBottom + 7.0f, 0.0f}, {width, 14.0f}, -80);
}

struct Screens {
    UiManager* uiManager = nullptr;
    SettingManager* settingManager = nullptr;
    GameObject* canvas = nullptr;     ///< the root canvas
    GameObject* uiParents = nullptr;  ///< the main interface group
};

/// The main interface group: money, settings button, meter; the store's money line; the settings panel.
Screens BuildScreens(engine::Scene& scene, const art::ScenePictures& pics, GameObject* managers) {
    UiBuilder b(scene);
    GameObject* canvasObj = scene.CreateObject("Canvas");
    canvasObj->AddComponent<ui::Canvas>();
    canvasObj->AddComponent<ui::RectTransform>()->sizeDelta = {ui::RectTransform::kReferenceWidth,
                                                               ui::RectTransform::kReferenceHeight};

    // Touch area for boat movement, under everything else (the drive itself joins with the boat).
    GameObject* movePanel = b.Rect("MovePanel", canvasObj, {0.5f, 0.0f}, {0, 0}, {1080, 520});
    b.Image(movePanel, nullptr, Color(1, 1, 1, 0), true);

    GameObject* uiParents = b.Stretch("UIParents", canvasObj);
    GameObject* moneyPanel =
        b.Rect("MoneyPanel", uiParents, {0, 1}, {v::kMargin, -v::kMargin}, v::kMoneyPanelSize);
    b.Image(moneyPanel, &pics.panel, Color(0.07f, 0.20f, 0.33f, 0.72f));
    GameObject* coin = b.Rect("CoinIcon", moneyPanel, {0, 0.5f}, {14, 0}, {88, 88});
    b.Image(coin, &pics.coin);
    GameObject* moneyText = b.Rect("MoneyText", moneyPanel, {1, 0.5f}, {-28, 0}, {300, 90});
    ui::Text* money = b.Text(moneyText, "0", v::kMoneyFontSize, kWhite, ui::TextAnchor::MiddleRight, true);

    GameObject* settingButton =
        b.Rect("SettingButton", uiParents, {1, 1}, {-v::kMargin, -v::kMargin}, v::kRoundButtonSize);
    ui::Image* settingBack = b.Image(settingButton, &pics.panel, Color(0.07f, 0.20f, 0.33f, 0.72f));
    b.Button(settingButton, "SettingPanel.Open", settingBack);
    b.Image(b.Rect("GearIcon", settingButton, {0.5f, 0.5f}, {0, 4}, {86, 86}), &pics.gear);

    GameObject* meter = b.Rect("MeterText", uiParents, {0.5f, 1}, {0, -v::kMargin - 20}, {300, 80});
    ui::Text* meterText = b.Text(meter, "0m", 52, kWhite, ui::TextAnchor::MiddleCenter, true);

    // The store's own money line lives on the store screen, which opens from the menu.
    GameObject* storePanel = b.Stretch("StorePanel", canvasObj);
    GameObject* storeMoney = b.Rect("StoreMoneyText", storePanel, {0.5f, 1}, {0, -160}, {600, 90});
    ui::Text* storeMoneyText =
        b.Text(storeMoney, "0", v::kMoneyFontSize, kWhite, ui::TextAnchor::MiddleCenter, true);
    storePanel->SetActive(false);

    // The settings panel: a dimmed backdrop and a box with the two switches and three link buttons.
    GameObject* settingPanel = b.Stretch("SettingPanel", canvasObj);
    ui::Image* backdrop = b.Image(settingPanel, nullptr, Color(0.02f, 0.05f, 0.10f, 0.55f), true);
    (void)backdrop;
    GameObject* box = b.Rect("SettingBox", settingPanel, {0.5f, 0.5f}, {0, 0}, v::kSettingBoxSize);
    b.Image(box, &pics.panel, kPanelBlue, true);
    b.Text(b.Rect("SettingTitle", box, {0.5f, 1}, {0, -60}, {700, 100}), "SETTINGS", v::kTitleFontSize, kInk,
           ui::TextAnchor::MiddleCenter, true);
    GameObject* closeBtn = b.Rect("SettingCloseButton", box, {1, 1}, {-30, -30}, {104, 104});
    b.Button(closeBtn, "SettingPanel.Close", b.Image(closeBtn, &pics.close));

    auto makeSwitchRow = [&](const char* rowName, const char* label, const Picture* icon, float y,
                             const char* switchName, const char* operation, const char* markName) {
        GameObject* row = b.Rect(rowName, box, {0.5f, 1}, {0, y}, {740, 140});
        b.Image(b.Rect("Icon", row, {0, 0.5f}, {0, 0}, {96, 96}), icon, kInk);
        b.Text(b.Rect("Label", row, {0, 0.5f}, {120, 0}, {360, 100}), label, v::kPanelFontSize, kInk,
               ui::TextAnchor::MiddleLeft, true);
        GameObject* sw = b.Rect(switchName, row, {1, 0.5f}, {0, 0}, v::kSwitchSize);
        ui::Image* track = b.Image(sw, &pics.switchTrack, kSwitchOff);
        b.Button(sw, operation, track);
        // The mark: a green track with the knob on the right, shown exactly while the switch is on.
        GameObject* mark = b.Stretch(markName, sw);
        b.Image(mark, &pics.switchTrack, kSwitchOn);
        b.Image(b.Rect("KnobOn", mark, {1, 0.5f}, {-8, 0}, {96, 96}), &pics.switchKnob);
        b.Text(b.Rect("OnLabel", mark, {0, 0.5f}, {26, 0}, {100, 80}), "ON", 40, kWhite,
               ui::TextAnchor::MiddleLeft, true);
        b.Image(b.Rect("KnobOff", sw, {0, 0.5f}, {8, 0}, {96, 96}), &pics.switchKnob);
        b.Text(b.Rect("OffLabel", sw, {1, 0.5f}, {-22, 0}, {100, 80}), "OFF", 40, kInk,
               ui::TextAnchor::MiddleRight, true);
        mark->transform()->SetAsLastSibling();
        return mark;
    };
    GameObject* soundMark = makeSwitchRow("SoundRow", "Sound", &pics.speaker, -250, "SoundSwitch",
                                          "SettingManager.SoundOnOffBtn", "SoundOnImg");
    GameObject* vibrationMark =
        makeSwitchRow("VibrationRow", "Vibration", &pics.vibration, -430, "VibrationSwitch",
                      "SettingManager.VibrationOnOffbtn", "VibrationOnImg");

    b.Text(b.Rect("FollowLabel", box, {0.5f, 0}, {0, 330}, {700, 80}), "Follow us", 48, kInk,
           ui::TextAnchor::MiddleCenter, false);
    const struct {
        const char* name;
        const char* op;
        const Picture* pic;
        float x;
    } links[] = {{"FacebookButton", "SettingManager.FaceBookBt", &pics.facebook, -230},
                 {"InstagramButton", "SettingManager.InstagramBt", &pics.instagram, 0},
                 {"YouTubeButton", "SettingManager.YouTubeBt", &pics.youtube, 230}};
    for (const auto& l : links) {
        GameObject* btn = b.Rect(l.name, box, {0.5f, 0}, {l.x, 110}, v::kLinkButtonSize);
        b.Button(btn, l.op, b.Image(btn, l.pic));
    }
    settingPanel->SetActive(false);

    Screens s;
    s.canvas = canvasObj;
    s.uiParents = uiParents;
    s.uiManager = managers->AddComponent<UiManager>();
    s.uiManager->uiParents = uiParents;
    s.uiManager->movePanel = movePanel;
    s.uiManager->MoneyText = money;
    s.uiManager->StoreMoneyText = storeMoneyText;
    s.uiManager->currentMeterText = meterText;
    s.settingManager = managers->AddComponent<SettingManager>();
    s.settingManager->soundOnImg = soundMark;
    s.settingManager->vibrationOnImg = vibrationMark;

    auto* toggle = settingButton->AddComponent<PanelToggle>();
    toggle->panel = settingPanel;
    engine::Engine& e = scene.engine();
    e.operations.Register("SettingPanel.Open", [toggle] { toggle->Open(); });
    e.operations.Register("SettingPanel.Close", [toggle] { toggle->Close(); });
    return s;
}

void RegisterOperations(engine::Engine& e, GameManager* gm, const Screens& s, SoundManager* sound) {
    auto& ops = e.operations;
    SettingManager* set = s.settingManager;
    UiManager* uim = s.uiManager;
    ops.Register("SettingManager.SoundOnOffBtn", [set] { set->SoundOnOffBtn(); });
    ops.Register("SettingManager.VibrationOnOffbtn", [set] { set->VibrationOnOffbtn(); });
    ops.Register("SettingManager.FaceBookBt", [set] { set->FaceBookBt(); });
    ops.Register("SettingManager.InstagramBt", [set] { set->InstagramBt(); });
    ops.Register("SettingManager.YouTubeBt", [set] { set->YouTubeBt(); });
    ops.Register("UiManager.UIALLOFF", [uim] { uim->UIALLOFF(); });
    ops.Register("UiManager.UIALLON", [uim] { uim->UIALLON(); });
    ops.Register("UiManager.MovePanelOFF", [uim] { uim->MovePanelOFF(); });
    ops.Register("UiManager.MovePanelON", [uim] { uim->MovePanelON(); });
    ops.Register("UiManager.SetMoneyText", [uim] { uim->SetMoneyText(); });
    ops.Register("UiManager.MeterText", [uim] { uim->MeterText(); });
    ops.Register("SoundManager.PlayHarpoonSound", [sound] { sound->PlayHarpoonSound(); });
    ops.Register("SoundManager.PlayHitSound", [sound] { sound->PlayHitSound(); });
    ops.Register("SoundManager.PlayShieldSound", [sound] { sound->PlayShieldSound(); });
    // The hub's own operations, for scenario scripts (no button of the game binds them).
    ops.Register("GameManager.GetMoney", [gm](std::optional<int> a) { gm->GetMoney(a.value_or(0)); });
    ops.Register("GameManager.SpendMoney", [gm](std::optional<int> a) { gm->SpendMoney(a.value_or(0)); });
    ops.Register("GameManager.Haptic", [gm](std::optional<int> a) { gm->Haptic(a.value_or(0)); });
    ops.Register("GameManager.ActiveTargetEffetcTimeScale", [gm] { gm->ActiveTargetEffetcTimeScale(); });
}

}  // namespace

bool BuildGameScene(engine::Engine& e, const SceneOptions& options) {
    auto catalogue = std::make_shared<FishData>();
    if (!catalogue->LoadTsv(options.assetDir + "/FishData.tsv", e.log)) return false;

    engine::Scene& scene = e.NewScene("Game");
    scene.BeginBuilding();
    GameObject* root = scene.CreateObject("SceneAssets");
    auto* assets = root->AddComponent<SceneAssets>();
    assets->pictures = art::MakeScenePictures();
    assets->sounds = std::make_shared<SoundBank>(MakeSoundBank());
    assets->catalogue = catalogue;
    const art::ScenePictures& pics = *assets->pictures;

    GameObject* cameraObj = scene.CreateObject("Main Camera");
    cameraObj->transform()->localPosition = v::kCameraStart;
    auto* camera = cameraObj->AddComponent<engine::render::Camera>();
    camera->fieldOfView = v::kCameraFieldOfView;
    camera->backgroundColor = Color(v::kSeaAbyss.r, v::kSeaAbyss.g, v::kSeaAbyss.b, 1.0f);

    BuildWorld(scene, pics);
    SeaOptions seaOptions;
    seaOptions.assetDir = options.assetDir;
    const Sea sea = BuildSea(scene, *catalogue, seaOptions);

    // The boat-and-player object: the screens and the meter read its position.
    GameObject* player = scene.CreateObject("Player");
    // The rope simulation's object; hidden until the opening ends.
    GameObject* solver = scene.CreateObject("Solver");
    CameraManager* cameras = BuildCameraRig(scene, player, solver);

    GameObject* managers = scene.CreateObject("Managers");
    Screens screens = BuildScreens(scene, pics, managers);
    // The catch panel, target display and boats: after the sea (its bait templates get their
    // behaviour before the pool copies them) and before the shot (the fisher stands on the boat).
    ScreensSceneInputs screensIn;
    screensIn.canvas = screens.canvas;
    screensIn.uiParents = screens.uiParents;
    screensIn.managers = managers;
    screensIn.player = player;
    screensIn.pictures = &pics;
    screensIn.sea = &sea;
    const ScreensSceneParts screensParts = BuildScreensScene(scene, *screens.uiManager, screensIn);
    ShotSceneInputs shotIn;
    shotIn.boat = player;
    shotIn.canvas = screens.canvas;
    shotIn.uiParents = screens.uiParents;
    shotIn.dev = options.dev;
    shotIn.boatModels = screensParts.boats;
    shotIn.solver = solver;
    const Shot shot = BuildShot(scene, shotIn);

    // One object per channel, so the audio record names each channel after its field.
    GameObject* soundObj = scene.CreateObject("SoundManager");
    auto* effect = scene.CreateObject("EffectAudioSource", soundObj)->AddComponent<engine::AudioSource>();
    auto* background = scene.CreateObject("BackGroundSource", soundObj)->AddComponent<engine::AudioSource>();
    background->clip = &assets->sounds->Background;
    background->loop = true;
    background->playOnAwake = true;
    auto* sound = soundObj->AddComponent<SoundManager>();
    sound->EffectAudioSource = effect;
    sound->BackGroundSource = background;
    sound->HarpoonSound = &assets->sounds->HarpoonSound;
    sound->HitSound = &assets->sounds->HitSound;
    sound->ShieldSound = &assets->sounds->ShieldSound;

    auto* sheets = managers->AddComponent<GoogleSheetManager>();
    sheets->FishInfo = catalogue.get();

    // The hub comes last, so that when it wakes every component it calls already exists.
    GameObject* hub = scene.CreateObject("GameManager");
    auto* gm = hub->AddComponent<GameManager>();
    gm->Player = player;
    gm->cameraManager = cameras;
    gm->Op = sea.pool;
    gm->controller = shot.controller;
    gm->playerClass = shot.player;
    gm->harpoon = shot.harpoon;
    gm->storeManager = screensParts.storeManager;
    gm->uiManager = screens.uiManager;
    gm->settingManager = screens.settingManager;
    gm->soundManager = sound;
    gm->googleSheetManager = sheets;

    RegisterOperations(e, gm, screens, sound);
    scene.FinishBuilding();
    return true;
}

}  // namespace scenes
