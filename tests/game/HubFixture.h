/*
 * Start opens the store, platform and audio on a folder, lets the caller write saved values, and
 * only then builds the scene, so the hub's start-up reads what was prepared. The components are
 * linked to each other before the building is finished. When Start returns, the money and switches
 * have been read and shown; Frames then moves time on in steps of 1/60 s.
 */
#pragma once
// A small game scene for the hub's tests: the hub with its screens, settings and sound, on a store
// in a fresh temporary folder (or a given one, to test a second start).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hub/GameManager.h"
#include "game/core/SettingManager.h"
#include "game/core/SoundManager.h"
#include "game/progress/UiManager.h"

namespace testing_hub {

// The process id keeps test runs side by side apart. A second call with the same tag empties the
// folder again, so a test of a second start must reuse the returned path.
inline std::filesystem::path FreshDir(const std::string& tag) {
    auto dir =
        std::filesystem::temp_directory_path() / ("saltline-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The plain pointers are set by Start and belong to the engine's scene, so they are valid only
// while engine lives. The sound manager holds the addresses of the two clips, so a Hub must stay
// where it is once started.
struct Hub {
    std::unique_ptr<engine::Engine> engine;
    GameManager* gm = nullptr;
    UiManager* ui = nullptr;
    SettingManager* settings = nullptr;
    SoundManager* sound = nullptr;
    engine::ui::Text* money = nullptr;
    engine::GameObject* soundMark = nullptr;
    engine::GameObject* vibrationMark = nullptr;
    engine::AudioClip harpoon{"Harpoon", 44100, std::vector<float>(4410, 0.1f)};
    engine::AudioClip hit{"Hit", 44100, std::vector<float>(4410, 0.1f)};

    /// Starts the hub on the store in `dir`, after `prepare` has written to the store.
    template <class Prepare>
    void Start(const std::filesystem::path& dir, Prepare prepare) {
        engine = std::make_unique<engine::Engine>(true, 1);
        engine->log.SetEcho(false);
        engine->prefs.Open((dir / "prefs.db").string(), engine->log);
        engine->platform.Init(dir.string(), true, engine->log);
        engine->audio.Init(true, engine->log);
        // This has to come after Open, so that the values land in the store, and before the scene,
        // whose start-up reads them.
        prepare(engine->prefs);
        engine::Scene& scene = engine->NewScene("hub");
        scene.BeginBuilding();
        engine::GameObject* managers = scene.CreateObject("Managers");
        ui = managers->AddComponent<UiManager>();
        engine::GameObject* moneyObj = scene.CreateObject("MoneyText");
        moneyObj->AddComponent<engine::ui::RectTransform>();
        money = moneyObj->AddComponent<engine::ui::Text>();
        ui->MoneyText = money;
        settings = managers->AddComponent<SettingManager>();
        soundMark = scene.CreateObject("SoundOnImg");
        vibrationMark = scene.CreateObject("VibrationOnImg");
        settings->soundOnImg = soundMark;
        settings->vibrationOnImg = vibrationMark;
        engine::GameObject* soundObj = scene.CreateObject("Sound");
        sound = soundObj->AddComponent<SoundManager>();
        sound->EffectAudioSource = soundObj->AddComponent<engine::AudioSource>();
        sound->BackGroundSource = soundObj->AddComponent<engine::AudioSource>();
        sound->HarpoonSound = &harpoon;
        sound->HitSound = &hit;
        engine::GameObject* hub = scene.CreateObject("GameManager");
        gm = hub->AddComponent<GameManager>();
        gm->uiManager = ui;
        gm->settingManager = settings;
        gm->soundManager = sound;
        scene.FinishBuilding();
    }
    void Start(const std::filesystem::path& dir) {
        Start(dir, [](engine::Prefs&) {});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->RunFrame(1.0 / 60.0);
    }
};

}  // namespace testing_hub
