#pragma once
// A boat ready to shoot, for the controller, harpoon and player tests: the hub, the sea's pool (no
// fish out unless a test hands them out), the camera rig, the deck and the aiming controls as the game scene
// builds them, and a small screen: the main interface group, the move panel, the aiming-time target holder
// and the catch panel. The hub's start-up steps of the shot (pool, controller, player) run here in their
// order; the camera opening does not, so the screens are up at once and the ropes simulate.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/physics/CircleCollider.h"
#include "engine/rope/RopeCursor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/FishData.h"
#include "game/core/GoogleSheetManager.h"
#include "game/core/OP.h"
#include "game/core/SoundManager.h"
#include "game/hub/GameManager.h"
#include "game/hunting/Bait.h"
#include "game/hunting/CameraManager.h"
#include "game/hunting/Controller.h"
#include "game/hunting/Fish.h"
#include "game/hunting/Harpoon.h"
#include "game/progress/Player.h"
#include "game/progress/UiManager.h"
#include "scenes/CameraRig.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/fish/SpeciesArt.h"
#include "scenes/screens/aiming/AimingScreen.h"
#include "scenes/screens/deck/DeckScreen.h"
#include "scenes/screens/sea/SeaScreen.h"

namespace testing_shot {

constexpr double kFrame = 1.0 / 60.0;

struct ShotOptions {
    bool dev = false;
    std::uint64_t seed = 1;
};

struct ShotWorld {
    using Options = ShotOptions;

    std::unique_ptr<engine::Engine> engine;
    FishData catalogue;
    scenes::Sea sea;
    scenes::Deck shot;  ///< the deck: fisher, harpoons, ropes, solver
    GameManager* gm = nullptr;
    OP* pool = nullptr;
    UiManager* ui = nullptr;
    SoundManager* sound = nullptr;
    CameraManager* cameras = nullptr;
    Controller* controller = nullptr;
    Player* player = nullptr;
    engine::GameObject* boat = nullptr;
    engine::GameObject* uiParents = nullptr;
    engine::GameObject* movePanel = nullptr;
    engine::GameObject* panelBack = nullptr;
    engine::AudioClip harpoonClip{"Harpoon", 44100, std::vector<float>(441, 0.1f)};
    engine::AudioClip hitClip{"Hit", 44100, std::vector<float>(441, 0.1f)};
    engine::AudioClip shieldClip{"Shield", 44100, std::vector<float>(441, 0.1f)};

    /// Builds the world; `prepare` writes to the store before anything reads it.
    template <class Prepare>
    void Build(Options options, Prepare prepare) {
        engine = std::make_unique<engine::Engine>(true, options.seed);
        engine->log.SetEcho(false);
        prepare(engine->prefs);
        ASSERT_TRUE(catalogue.LoadTsv(std::string(SALTLINE_ASSET_DIR) + "/FishData.tsv", engine->log));
        engine::Scene& scene = engine->NewScene("shot");
        scene.BeginBuilding();
        scenes::SeaOptions seaOptions;
        seaOptions.assetDir = SALTLINE_ASSET_DIR;
        sea = scenes::BuildSea(scene, catalogue, seaOptions);
        pool = sea.pool;
        // The bait templates carry their behaviour before the pool copies them.
        for (engine::GameObject* t : {pool->Lv2_bait, pool->Lv3_bait, pool->Lv4_bait, pool->Lv5_bait}) {
            auto* bait = t->AddComponent<Bait>();
            bait->sphereCollider = t->GetComponent<engine::physics::CircleCollider>();
        }

        engine::GameObject* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::RectTransform>()->sizeDelta = {1080, 1920};
        movePanel = scene.CreateObject("MovePanel", canvas);
        movePanel->AddComponent<engine::ui::RectTransform>();
        uiParents = scene.CreateObject("UIParents", canvas);
        auto* uiRect = uiParents->AddComponent<engine::ui::RectTransform>();
        uiRect->anchorMin = {0, 0};
        uiRect->anchorMax = {1, 1};
        uiRect->sizeDelta = {0, 0};
        panelBack = scene.CreateObject("getFishPanel_Back", canvas);
        engine::GameObject* panel = scene.CreateObject("getFishPanel", panelBack);
        panelBack->SetActive(false);

        engine::GameObject* managers = scene.CreateObject("Managers");
        ui = managers->AddComponent<UiManager>();
        ui->uiParents = uiParents;
        ui->movePanel = movePanel;
        ui->ingameTarget = scene.CreateObject("IngameTarget", canvas);
        ui->getFishPanel_Back = panelBack;
        ui->getFishPanel = panel;
        auto* sheets = managers->AddComponent<GoogleSheetManager>();
        sheets->FishInfo = &catalogue;
        engine::GameObject* soundObj = scene.CreateObject("Sound");
        sound = soundObj->AddComponent<SoundManager>();
        sound->EffectAudioSource = soundObj->AddComponent<engine::AudioSource>();
        sound->BackGroundSource = soundObj->AddComponent<engine::AudioSource>();
        sound->HarpoonSound = &harpoonClip;
        sound->HitSound = &hitClip;
        sound->ShieldSound = &shieldClip;

        boat = scene.CreateObject("Player");
        scenes::UiBuilder b(scene);
        scenes::DeckInputs deckIn;
        deckIn.boat = boat;
        shot = scenes::BuildDeck(b, deckIn);
        const scenes::AimingControls aim = scenes::BuildAimingControls(b, shot, canvas, uiParents);
        controller = aim.controller;
        player = scenes::AddPlayer(shot, aim.upgradeTextBox, aim.goUpgradeBtn, options.dev);
        cameras = scenes::BuildCameraRig(scene, boat, shot.solver);

        gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
        gm->Player = boat;
        gm->uiManager = ui;
        gm->soundManager = sound;
        gm->googleSheetManager = sheets;
        gm->harpoon = shot.harpoon;
        scene.FinishBuilding();

        // The hub's start-up, the shot's part of it: pool, controller, player.
        gm->Op = pool;
        gm->cameraManager = cameras;
        gm->controller = controller;
        gm->playerClass = player;
        shot.solver->SetActive(true);  // what the end of the camera opening does
        if (!pool->built()) pool->Initialized();
        controller->Initialized();
        player->Initialized();
    }
    void Build(Options options = {}) {
        Build(options, [](engine::Prefs&) {});
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->RunFrame(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    /// Past the two real seconds after which the player equips the saved harpoon.
    void Settle() { Seconds(2.1); }

    // Pointer events act at once, between frames, as a script's do.
    void Pointer(engine::ui::PointerAction action, glm::vec2 at) {
        engine->events.QueuePointer(action, at);
        engine->events.DeliverPointers(*engine->scene());
    }
    void Down(glm::vec2 at) { Pointer(engine::ui::PointerAction::Down, at); }
    void Move(glm::vec2 at) { Pointer(engine::ui::PointerAction::Move, at); }
    void Up(glm::vec2 at) { Pointer(engine::ui::PointerAction::Up, at); }

    /// The pad's centre: the point drags are measured from.
    glm::vec2 Pad() const { return controller->rect_Back->ScreenRect().center(); }
    /// A point in the aiming area that is neither over the pad's centre nor in the cancel zone.
    glm::vec2 AimTouch() const { return Pad() + glm::vec2(0.0f, 50.0f); }

    /// Touch down, drag to `dragTo` (relative to the pad), hold `frames` frames, release there.
    void Throw(glm::vec2 dragTo, int frames) {
        Down(AimTouch());
        Move(Pad() + dragTo);
        Frames(frames);
        Up(Pad() + dragTo);
    }

    engine::Transform* HarpoonT() const { return controller->harpoon->transform(); }
    Harpoon* EquippedHarpoon() const { return gm->harpoon; }
    /// Where the equipped harpoon rests on the boat.
    glm::vec3 Rest() const { return boat->transform()->position() + EquippedHarpoon()->DefaultPos; }
    float RopeLength() const { return controller->cursor->currentLength(); }

    /// Hands out a fish of species `num` at `position`.
    Fish* HandOut(int num, glm::vec3 position) {
        engine::GameObject* obj =
            pool->DequeueObject(pool->FishQueues[static_cast<std::size_t>(num)], position);
        return obj ? obj->GetComponent<Fish>() : nullptr;
    }
    /// What a fish's catch does to the bag: the fish on the harpoon, then the player's part.
    void CatchOnHarpoon(Fish& fish) {
        fish.isMove = false;
        fish.transform()->SetParent(HarpoonT(), true);
        player->GetFish(fish.gameObject(), fish.FishNum);
        player->AddGetFishMoney(fish.Price);
    }
    /// Times the clip named `clip` was started.
    int Plays(const std::string& clip) const {
        int n = 0;
        for (const engine::AudioEvent& e : engine->audio.Events())
            if (e.kind == engine::AudioEvent::Kind::Play && e.clip == clip) ++n;
        return n;
    }
    int IdleFish(int num) const { return pool->FishQueues[static_cast<std::size_t>(num)].Count(); }
};

}  // namespace testing_shot
