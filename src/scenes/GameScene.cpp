/*
 * Builds the whole game scene from the screen builders and wires the results into the GameManager
 * hub. There are two ways in: GameSceneJob splits the work into a worker step and a build callback
 * for a scene load, while BuildGameScene does it in one call. Both read the fish catalogue first,
 * draw into a GameSceneArt and run the BuildGameSceneSlices coroutine, in which later steps use
 * the objects made by earlier ones. The coroutine's result tells whether the button bindings
 * resolved.
 */
#include "scenes/GameScene.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "game/core/GoogleSheetManager.h"
#include "game/core/OP.h"
#include "game/core/SettingManager.h"
#include "game/core/SoundManager.h"
#include "game/hub/GameManager.h"
#include "game/hunting/CameraManager.h"
#include "game/progress/BookManager.h"
#include "game/progress/StoreManager.h"
#include "game/progress/UiManager.h"
#include "game/publisher/ads/AdsManager.h"
#include "game/publisher/ads/TimeInterstitialShower.h"
#include "game/publisher/analytics/EventsManager.h"
#include "game/publisher/rollcall/RollcallStarter.h"
#include "scenes/CameraRig.h"
#include "scenes/SceneAssets.h"
#include "scenes/SceneValues.h"
#include "scenes/UiBuilder.h"
#include "scenes/screens/adtest/AdTestScreen.h"
#include "scenes/screens/aiming/AimingScreen.h"
#include "scenes/screens/book/BookScreen.h"
#include "scenes/screens/catch/CatchScreen.h"
#include "scenes/screens/deck/DeckScreen.h"
#include "scenes/screens/deck/DeckValues.h"
#include "scenes/screens/main/CrossPromoButton.h"
#include "scenes/screens/main/MainScreen.h"
#include "scenes/screens/move/MoveScreen.h"
#include "scenes/screens/sea/SeaEffects.h"
#include "scenes/screens/sea/SeaScreen.h"
#include "scenes/screens/sea/SeaValues.h"
#include "scenes/screens/settings/SettingsScreen.h"
#include "scenes/screens/sky/SkyScreen.h"
#include "scenes/screens/store/StoreScreen.h"
#include "scenes/screens/targetclear/TargetClearScreen.h"
#include "scenes/screens/timeattack/TimeAttackScreen.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::render::Color;

/// One object per channel, so the audio record names each channel after its field.
SoundManager* BuildSound(engine::Scene& scene, const SoundBank& sounds) {
    GameObject* soundObj = scene.CreateObject("SoundManager");
    auto* effect = scene.CreateObject("EffectAudioSource", soundObj)->AddComponent<engine::AudioSource>();
    auto* background = scene.CreateObject("BackGroundSource", soundObj)->AddComponent<engine::AudioSource>();
    auto* ui = scene.CreateObject("UiAudioSource", soundObj)->AddComponent<engine::AudioSource>();
    // The background channel alone gets its clip here. The clips are addresses inside the caller's
    // bank, not copies, so the bank has to outlive these components; the SceneAssets object shares
    // its ownership for that reason.
    background->clip = &sounds.Background;
    background->loop = true;
    background->playOnAwake = true;
    auto* sound = soundObj->AddComponent<SoundManager>();
    sound->EffectAudioSource = effect;
    sound->BackGroundSource = background;
    sound->UiAudioSource = ui;
    sound->HarpoonSound = &sounds.HarpoonSound;
    sound->HitSound = &sounds.HitSound;
    sound->ShieldSound = &sounds.ShieldSound;
    sound->BuySound = &sounds.BuySound;
    sound->SaleSound = &sounds.SaleSound;
    sound->CoinLandSound = &sounds.CoinLandSound;
    sound->ClickSound = &sounds.ClickSound;
    sound->ReelSound = &sounds.ReelSound;
    sound->TargetClearSound = &sounds.TargetClearSound;
    sound->TimeAttackStartSound = &sounds.TimeAttackStartSound;
    sound->TimeAttackEndSound = &sounds.TimeAttackEndSound;
    sound->BaitSplashSound = &sounds.BaitSplashSound;
    return sound;
}

/// What other components call, for scenario scripts: no button binds them (each screen registers
/// its own buttons' operations).
void RegisterScriptOperations(engine::Engine& e, GameManager* gm, UiManager* uim, SoundManager* sound) {
    // The lambdas capture raw pointers to this build's managers, so those must exist for as long
    // as the operations can be called. The ones that go through `instance` look it up when they
    // run and do nothing while it is null. A call without its number falls back to the value_or
    // default.
    auto& ops = e.operations;
    ops.Register("UiManager.UIALLOFF", [uim] { uim->UIALLOFF(); });
    ops.Register("UiManager.UIALLON", [uim] { uim->UIALLON(); });
    ops.Register("UiManager.MovePanelOFF", [uim] { uim->MovePanelOFF(); });
    ops.Register("UiManager.MovePanelON", [uim] { uim->MovePanelON(); });
    ops.Register("UiManager.SetMoneyText", [uim] { uim->SetMoneyText(); });
    ops.Register("UiManager.MeterText", [uim] { uim->MeterText(); });
    ops.Register("UiManager.IngameTargetImgOn", [uim] { uim->IngameTargetImgOn(); });
    ops.Register("UiManager.IngameTargetImgOff", [uim] { uim->IngameTargetImgOff(); });
    ops.Register("UiManager.TargetImageSetting", [uim] { uim->TargetImageSetting(); });
    ops.Register("UiManager.AddGetFishImg",
                 [uim](std::optional<int> n) { uim->AddGetFishImg(n.value_or(0)); });
    ops.Register("UiManager.ResetGetFishImg", [uim] { uim->ResetGetFishImg(); });
    ops.Register("UiManager.ActiveGetFishPanel", [uim] { uim->ActiveGetFishPanel(); });
    ops.Register("UiManager.ShowGetMoney", [uim](std::optional<int> n) { uim->ShowGetMoney(n.value_or(0)); });
    ops.Register("SoundManager.PlayHarpoonSound", [sound] { sound->PlayHarpoonSound(); });
    ops.Register("SoundManager.PlayHitSound", [sound] { sound->PlayHitSound(); });
    ops.Register("SoundManager.PlayShieldSound", [sound] { sound->PlayShieldSound(); });
    ops.Register("GameManager.GetMoney", [gm](std::optional<int> a) { gm->GetMoney(a.value_or(0)); });
    ops.Register("GameManager.SpendMoney", [gm](std::optional<int> a) { gm->SpendMoney(a.value_or(0)); });
    ops.Register("GameManager.Haptic", [gm](std::optional<int> a) { gm->Haptic(a.value_or(0)); });
    ops.Register("GameManager.ActiveTargetEffetcTimeScale", [gm] { gm->ActiveTargetEffetcTimeScale(); });
    // What the ad test panel's buttons call.
    ops.Register("EventsManager.CatchFishCount", [](std::optional<int> n) {
        if (Brinecove::EventsManager::instance)
            Brinecove::EventsManager::instance->CatchFishCount(n.value_or(0));
    });
    ops.Register("EventsManager.TargetClear", [](std::optional<int> n) {
        if (Brinecove::EventsManager::instance)
            Brinecove::EventsManager::instance->TargetClear(n.value_or(0));
    });
    // The ad test panel's way in: a rewarded video whose reward pays the given money.
    ops.Register("AdsManager.ShowRewardedVideo", [](std::optional<int> amount) {
        if (!AdsManager::instance) return;
        // The amount is copied into the reward callback because that may run after this operation
        // has returned. The hub is looked up again at that moment, and without one nothing is
        // paid.
        const int pay = amount.value_or(0);
        AdsManager::instance->ShowRewardedVideo([pay] {
            if (GameManager::instance) GameManager::instance->GetMoney(pay);
        });
    });
    ops.Register("AdsManager.ShowInterstitial", [] {
        if (AdsManager::instance) AdsManager::instance->ShowInterstitial();
    });
    ops.Register("TimeInterstitialShower.CheckTimeAndShowInterstitial", [] {
        if (TimeInterstitialShower::instance)
            TimeInterstitialShower::instance->CheckTimeAndShowInterstitial("IS");
    });
    ops.Register("AdsManager.ShowBanner", [] {
        if (AdsManager::instance) AdsManager::instance->ShowBanner();
    });
    ops.Register("AdsManager.HideBannder", [] {
        if (AdsManager::instance) AdsManager::instance->HideBannder();
    });
    // A strike of species N, at its catalogue price, as a fish the harpoon strikes reports it.
    ops.Register("GameManager.AddTAFishImg", [gm](std::optional<int> n) {
        const int num = n.value_or(0);
        const FishData* rows = gm->googleSheetManager ? gm->googleSheetManager->FishInfo : nullptr;
        // A number outside the catalogue is still reported, at price 0. With 30 rows, species 29
        // gets its own price, while 30 and -1 both get 0. A missing sheet manager or catalogue
        // also gives 0.
        const int price = rows && num >= 0 && static_cast<std::size_t>(num) < rows->FishDataList.size()
                              ? rows->FishDataList[static_cast<std::size_t>(num)].Price
                              : 0;
        gm->AddTAFishImg(num, price);
    });
    ops.Register("BookManager.FishSave", [gm](std::optional<int> n) {
        // The script gives just the species number; the level that FishSave also wants is worked
        // out from it.
        if (gm->bookManager)
            gm->bookManager->FishSave(FishData::LevelOfSpecies(n.value_or(0)), n.value_or(0));
    });
    ops.Register("BookManager.OpenFishInformation", [gm](std::optional<int> n) {
        if (gm->bookManager) gm->bookManager->OpenFishInformation(n.value_or(0));
    });
    // A missing level means 2 here, unlike the other operations, which fall back to 0.
    ops.Register("GameManager.EquipBait", [](std::optional<int> lv) {
        if (GameManager::instance) GameManager::instance->EquipBait(lv.value_or(2));
    });
}

// A coroutine that does nothing but report failure, so that the job's build callback can return a
// SceneBuild on both of its paths.
engine::SceneBuild FailedBuild() {
    co_return false;
}

}  // namespace

// Works from `recipes` alone and writes only to `out`, with no scene or engine involved, which is
// what lets GameSceneJob run it as the load's worker step.
void MakeGameSceneArt(GameSceneArt& out, const art::FishRecipeBook& recipes) {
    out.pictures = art::MakeScenePictures();
    out.sounds = std::make_shared<SoundBank>(MakeSoundBank());
    out.sea = MakeSeaArt(recipes);
    out.screens = art::MakeScreensPictures();
    out.boats = MakeBoatModels();
}

// The options and both shared pointers are taken by value, so the coroutine's frame keeps them
// across each suspension, even when the caller's own copies are gone. `scene` is a reference and
// must outlive the build. Locals such as `b`, `pics` and `sea` also live in that frame, which is
// why later slices can go on using them.
engine::SceneBuild BuildGameSceneSlices(engine::Scene& scene, SceneOptions options,
                                        std::shared_ptr<FishData> catalogue,
                                        std::shared_ptr<const GameSceneArt> drawn) {
    engine::Engine& e = scene.engine();
    UiBuilder b(scene);
    // First, so the daily access package starts before any other component wakes; it outlives
    // scene changes as the hub does.
    GameObject* rollcall = scene.CreateObject("Rollcall");
    rollcall->dontDestroyOnLoad = true;
    rollcall->AddComponent<RollcallStarter>();
    // Before the hub, whose first start reports a target clear; it lives as long as the hub does.
    GameObject* events = scene.CreateObject("EventsManager");
    events->dontDestroyOnLoad = true;
    events->AddComponent<Brinecove::EventsManager>();
    // The ad manager next: it reads the custom user id that the access package makes.
    auto* ads = scene.CreateObject("AdsManager")->AddComponent<AdsManager>();
    ads->assetDir = options.assetDir;
    ads->showBannerOnLoad = e.settings.GetBool("ads.showBannerOnLoad", false);
    // The setting is a plain integer, so it is held within 0 to 255 before it becomes an enum
    // value: 300 turns into 255 and -1 into 0.
    ads->adLoadingOrder =
        static_cast<AdLoadingOrder>(std::clamp(e.settings.GetInt("ads.adLoadingOrder", 36), 0, 255));
    ads->delayPerAdType = static_cast<float>(e.settings.GetNumber("ads.delayPerAdType", 3.0));
    auto* shower = ads->gameObject()->AddComponent<TimeInterstitialShower>();
    shower->interval = static_cast<float>(e.settings.GetNumber("ads.interstitialIntervalSeconds", 90.0));
    // The pictures and clips come from the load's worker thread.
    co_await engine::SceneBuild::Worker{};
    // `drawn` may be read from here on and not before: in a scene load the worker fills this same
    // object while the build waits above. BuildGameScene has filled it before the coroutine
    // starts.
    GameObject* root = scene.CreateObject("SceneAssets");
    // Shares ownership of the pictures, sounds and catalogue on behalf of the scene. Code further
    // down hands out plain pointers and references into them (`pics`, the sound clips, the sheet
    // manager's FishInfo), and these stay valid through this component.
    auto* assets = root->AddComponent<SceneAssets>();
    assets->pictures = drawn->pictures;
    assets->sounds = drawn->sounds;
    assets->catalogue = catalogue;
    const art::ScenePictures& pics = *assets->pictures;

    GameObject* cameraObj = scene.CreateObject("Main Camera");
    cameraObj->transform()->localPosition = values::kCameraStart;
    auto* camera = cameraObj->AddComponent<engine::render::Camera>();
    camera->fieldOfView = values::kCameraFieldOfView;
    camera->backgroundColor = Color(sea::kSeaAbyss.r, sea::kSeaAbyss.g, sea::kSeaAbyss.b, 1.0f);

    // The order below is the scene's: objects and components are made, and later woken and
    // updated, in it.
    BuildSeaBackdrop(b, pics);
    SeaOptions seaOptions;
    seaOptions.assetDir = options.assetDir;
    seaOptions.art = drawn->sea;
    const Sea sea = BuildSea(scene, *catalogue, seaOptions);
    // The sea may come without particles, and then no effects are built.
    if (sea.particles) BuildSeaEffects(b, *sea.particles);
    co_await engine::SceneBuild::Slice{};

    // The boat-and-player object: the screens and the meter read its position.
    GameObject* player = scene.CreateObject("Player");
    SkyInputs skyIn;
    skyIn.boat = player;
    // Found by name at this moment, so an object called "World" has to come from an earlier step.
    // Moving the sky ahead of that step would leave it without one.
    skyIn.world = scene.Find("World");
    skyIn.assetDir = options.assetDir;
    skyIn.startSeconds = e.settings.GetNumber("sky.startSeconds", 0.0);
    BuildSky(b, skyIn);
    // The rope simulation's object; hidden until the opening ends.
    GameObject* solver = scene.CreateObject("Solver");
    CameraManager* cameras = BuildCameraRig(scene, player, solver);

    GameObject* managers = scene.CreateObject("Managers");
    const MainScreen main = BuildMainScreen(b, pics);
    // Over the main screen, under every panel: the player aims and fires through it.
    const TimeAttackScreen timeAttack = BuildTimeAttackPanels(b, main.canvas, pics);
    const SettingsPanel settings = BuildSettingsPanel(b, main.canvas, pics);
    // Added before the panels, because the builders for the badges, the catch, the target clear
    // and the money popup take it by reference. Its fields are filled in stages from here to the
    // species lists below.
    auto* uiManager = managers->AddComponent<UiManager>();
    uiManager->uiParents = main.uiParents;
    uiManager->movePanel = main.movePanel;
    uiManager->MoneyText = main.money;
    uiManager->StoreMoneyText = main.storeMoney;
    uiManager->currentMeterText = main.meter;
    SettingManager* settingManager = AddSettingManager(managers, settings, main.settingButton);
    if (options.dev) BuildAdTestScreen(b, main.canvas, settings.box, managers, pics);
    // An empty clipDir option means the directory compiled in as SALTLINE_CLIP_DIR.
    BuildCrossPromoButton(b, main, pics, options.assetDir,
                          options.clipDir.empty() ? std::string(SALTLINE_CLIP_DIR) : options.clipDir);
    co_await engine::SceneBuild::Slice{};

    // The panels go over the main screen. After the sea: its bait templates get their behaviour
    // here, before the pool copies them; before the deck: the fisher stands on the boat shown.
    const ScreensPictureStore* screensPics = AddScreensPictures(scene, drawn->screens, drawn->boats);
    const art::ScreensPictures& screensArt = *screensPics->pictures;
    BuildTargetBadges(b, *uiManager, main, pics, screensArt);
    BuildCatchPanel(b, *uiManager, main.canvas, sea.pool ? sea.pool->FishImg : nullptr, pics, screensArt);
    uiManager->saleCoinTo = main.coinIcon;
    BuildCatchPopups(b);
    BuildTargetClearPanel(b, *uiManager, main.canvas, pics, screensArt);
    BuildMoneyPopup(b, *uiManager, main.canvas, pics, screensArt);
    // The species pictures every screen shows, by species number: the ones the sea's fish wear.
    uiManager->FishImgList.clear();
    // The list keeps addresses, so `species` has to be a reference: a copy's address would dangle
    // after each pass. The sea's species list must also keep its elements in place from now on.
    // Entry i is the picture of element i, so the order of that list is what makes the index a
    // species number.
    for (const art::SpeciesArt& species : *sea.species) uiManager->FishImgList.push_back(&species.picture);
    uiManager->LevelBadgeList.clear();
    for (const engine::render::Picture& badge : screensArt.levelBadges) uiManager->LevelBadgeList.push_back(&badge);
    AddBaitBehaviour(scene, sea);
    // Over every other screen; its button on the main screen. Before the pool copies the catch
    // panel's picture, which gets the book's "NEW" tag.
    BookInputs bookIn;
    bookIn.canvas = main.canvas;
    bookIn.uiParents = main.uiParents;
    bookIn.managers = managers;
    bookIn.catchPictureTemplate = sea.pool ? sea.pool->FishImg : nullptr;
    // The book's button shows the first species, which is why the list is filled before this. The
    // empty check matters because front() on an empty vector is undefined.
    bookIn.buttonIcon = uiManager->FishImgList.empty() ? nullptr : uiManager->FishImgList.front();
    BookManager* book = BuildFishBook(b, bookIn, pics, screensArt);
    const BoatModels boats = BuildBoats(b, player, *screensPics->boats);
    BuildDepthMarkers(b, player, screensArt.levelBadges);
    StoreManager* store = AddBoatStore(managers, boats);
    // The boats exist by the end of this slice, as the deck in the next one takes their models.
    co_await engine::SceneBuild::Slice{};

    DeckInputs deckIn;
    deckIn.boat = player;
    deckIn.boatModels = boats;
    deckIn.solver = solver;
    const Deck deck = BuildDeck(b, deckIn);
    // The controls need the finished deck, and the player component after them needs the text box
    // and button they return, so these three steps cannot trade places.
    const AimingControls aim = BuildAimingControls(b, deck, main.canvas, main.uiParents);
    Player* playerClass = AddPlayer(deck, aim.upgradeTextBox, aim.goUpgradeBtn, options.dev);
    // Boat movement dereferences the deck's art, so it is left out when the deck has none. The
    // store below receives the same pointer as it is, null included.
    if (deck.art) AddBoatMovement(b, main.movePanel, player, boats, *deck.art, pics);

    StoreInputs storeIn;
    storeIn.storePanel = main.storePanel;
    storeIn.uiParents = main.uiParents;
    storeIn.storeMoney = main.storeMoney;
    storeIn.pictures = &pics;
    storeIn.screens = &screensArt;
    storeIn.shotUi = deck.art;
    // Stops at the shorter of the two lists: with four slots and three boats, the fourth slot
    // keeps its initial value.
    for (std::size_t i = 0; i < storeIn.boatPictures.size() && i < screensPics->boats->size(); ++i)
        storeIn.boatPictures[i] = &(*screensPics->boats)[i];
    // One index runs through the store's slots, the deck's harpoons and kCapacities, so the three
    // must agree in order, and the last two need at least as many entries as there are slots. A
    // null harpoon skips the picture search but still gets its capacity.
    for (std::size_t i = 0; i < storeIn.harpoonPictures.size(); ++i) {
        // The store shows each harpoon as the deck draws it: the picture of its "Body".
        GameObject* harpoon = deck.harpoons[i];
        for (int c = 0; harpoon && c < harpoon->transform()->childCount(); ++c) {
            GameObject* part = harpoon->transform()->GetChild(c)->gameObject();
            // The name links this search to the deck's builder: if the part is renamed there, the
            // store's slot gets no picture, and no error says so.
            if (part->name != "Body") continue;
            if (const auto* sprite = part->GetComponent<engine::render::SpriteRenderer>())
                storeIn.harpoonPictures[i] = sprite->sprite;
        }
        storeIn.harpoonCapacities[i] = deck::kCapacities[i];
    }
    BuildStoreScreen(b, *store, storeIn);
    co_await engine::SceneBuild::Slice{};

    SoundManager* sound = BuildSound(scene, *assets->sounds);
    auto* sheets = managers->AddComponent<GoogleSheetManager>();
    // A plain pointer; the catalogue itself is kept by the SceneAssets component made earlier.
    sheets->FishInfo = catalogue.get();

    // The hub comes last, so that when it wakes every component it calls already exists.
    GameObject* hub = scene.CreateObject("GameManager");
    // The fields are assigned while the scene is still being built, so they are in place when the
    // hub wakes. A new manager that the hub calls has to be made above and assigned here.
    auto* gm = hub->AddComponent<GameManager>();
    gm->Player = player;
    gm->cameraManager = cameras;
    gm->Op = sea.pool;
    gm->controller = aim.controller;
    gm->playerClass = playerClass;
    gm->harpoon = deck.harpoon;
    gm->storeManager = store;
    gm->uiManager = uiManager;
    gm->settingManager = settingManager;
    gm->soundManager = sound;
    gm->googleSheetManager = sheets;
    gm->bookManager = book;
    // The time attack panels were built early for their place over the main screen, but they can
    // be connected only now that the hub exists.
    timeAttack.WireInto(*gm);

    // Has to come before the check below, which counts the buttons whose operation is not
    // registered. One such button makes the build's result false.
    RegisterScriptOperations(e, gm, uiManager, sound);
    // A button bound to an operation nobody registered would only warn when a player taps it.
    co_return engine::ui::CheckButtonBindings(scene) == 0;
}

// Prepares a load without touching a scene: the catalogue and recipes are read at once, while the
// drawing and building are stored as callbacks. Both callbacks share `drawn`, so what the worker
// draws is what the build finds.
engine::SceneLoadJob GameSceneJob(engine::Engine& e, const SceneOptions& options) {
    engine::SceneLoadJob job;
    job.sceneName = "Game";
    // The files are read here, on the main thread, so that their faults reach the log.
    auto catalogue = std::make_shared<FishData>();
    const bool catalogueRead = catalogue->LoadTsv(options.assetDir + "/FishData.tsv", e.log);
    auto drawn = std::make_shared<GameSceneArt>();
    // Without a catalogue the recipes are not read and the job gets no worker; the build callback
    // then reports the failure.
    if (catalogueRead) {
        auto recipes = std::make_shared<art::FishRecipeBook>(
            art::FishRecipeBook::LoadFromAssets(options.assetDir, e.log));
        job.worker = [drawn, recipes] { MakeGameSceneArt(*drawn, *recipes); };
    }
    // Captures by value, since the callback runs after this function has returned and its locals
    // and the caller's options may be gone. The copied shared pointers keep the catalogue and the
    // art alive until then.
    job.build = [options, catalogue, drawn, catalogueRead](engine::Scene& scene) {
        if (!catalogueRead) return FailedBuild();
        return BuildGameSceneSlices(scene, options, catalogue, drawn);
    };
    return job;
}

// The direct way: it reads, draws and builds before returning. A catalogue that cannot be read
// returns false before a new scene is asked for. The art is finished before the coroutine starts,
// so its wait for the worker has nothing left to wait for.
bool BuildGameScene(engine::Engine& e, const SceneOptions& options) {
    auto catalogue = std::make_shared<FishData>();
    if (!catalogue->LoadTsv(options.assetDir + "/FishData.tsv", e.log)) return false;
    auto drawn = std::make_shared<GameSceneArt>();
    MakeGameSceneArt(*drawn, art::FishRecipeBook::LoadFromAssets(options.assetDir, e.log));
    engine::Scene& scene = e.NewScene("Game");
    scene.BeginBuilding();
    engine::SceneBuild build = BuildGameSceneSlices(scene, options, catalogue, drawn);
    const bool bindingsResolve = build.RunToEnd();
    // Building is closed whatever the result, so with an unresolved button the scene still stands
    // and the caller learns of it from the false returned.
    scene.FinishBuilding();
    return bindingsResolve;
}

}  // namespace scenes
