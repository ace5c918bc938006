// The store's boat: the equipped boat restored at start (model and speed), showing a boat, saving
// the choice, and the sale bonus each boat gives.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "game/hub/GameManager.h"
#include "game/progress/Player.h"
#include "game/progress/StoreManager.h"
#include "game/progress/UiManager.h"
#include "scenes/SceneAssets.h"
#include "scenes/UiBuilder.h"
#include "scenes/screens/deck/DeckScreen.h"

namespace {

/// The hub, a player and the five boat models with their store; no sea and no panels.
struct BoatWorld {
    std::unique_ptr<engine::Engine> engine;
    StoreManager* store = nullptr;
    Player* player = nullptr;
    scenes::BoatModels boats{};

    /// Starts with "CURRENTBOAT" saved as `saved` (nothing saved when null).
    void Build(const int* saved) {
        engine = std::make_unique<engine::Engine>(true, 1);
        engine->log.SetEcho(false);
        if (saved) engine->prefs.SetInt("CURRENTBOAT", *saved);
        engine::Scene& scene = engine->NewScene("boats");
        scene.BeginBuilding();
        engine::GameObject* boatObj = scene.CreateObject("Player");
        player = boatObj->AddComponent<Player>();
        engine::GameObject* managers = scene.CreateObject("Managers");
        managers->AddComponent<UiManager>();
        scenes::UiBuilder b(scene);
        boats = scenes::BuildBoats(b, boatObj, *scenes::AddScreensPictures(scene)->boats);
        store = scenes::AddBoatStore(managers, boats);
        auto* gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
        gm->playerClass = player;
        gm->storeManager = store;
        gm->Player = boatObj;
        scene.FinishBuilding();
        store->Initialized();
    }
    /// Index of the one boat shown; -1 for none, -2 for more than one.
    int Shown() const {
        int shown = -1;
        for (std::size_t i = 0; i < boats.size(); ++i)
            if (boats[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown;
    }
};

TEST(StoreBoatTest, TheSceneMakesFiveBoatModelsUnderTheBoatObject) {
    BoatWorld w;
    w.Build(nullptr);
    ASSERT_EQ(w.store->BoatList.size(), 5u);
    const char* names[] = {"Boat01", "Boat02", "Boat03", "Boat04", "Boat05"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(w.store->BoatList[i], w.boats[i]);
        EXPECT_EQ(w.boats[i]->name, names[i]);
        EXPECT_TRUE(w.boats[i]->transform()->IsChildOf(w.player->transform()));
    }
}

TEST(StoreBoatTest, StartUpRestoresTheSavedBoatAndItsSpeed) {
    struct Case {
        const int* saved;
        int boat;
        float speed;
    };
    const int two = 2, four = 4, five = 5, minusOne = -1;
    // A damaged save (outside 0..4) falls back to the starting boat rather than to no boat at all.
    const Case cases[] = {
        {nullptr, 0, 5.0f}, {&two, 2, 11.0f}, {&four, 4, 17.0f}, {&five, 0, 5.0f}, {&minusOne, 0, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved ? *c.saved : 999);
        BoatWorld w;
        w.Build(c.saved);
        EXPECT_EQ(w.store->currentBoatNum, c.boat);
        EXPECT_EQ(w.Shown(), c.boat);
        EXPECT_FLOAT_EQ(w.player->MoveSpeed, c.speed);
        EXPECT_EQ(w.engine->log.Contains("is not one of the boats"),
                  c.saved && (*c.saved < 0 || *c.saved > 4));
    }
}

TEST(StoreBoatTest, ActiveBoatShowsOneBoatAloneAndSetsItsSpeed) {
    BoatWorld w;
    w.Build(nullptr);
    for (int num : {3, 1, 4, 0}) {
        w.store->ActiveBoat(num);
        EXPECT_EQ(w.Shown(), num);
        EXPECT_FLOAT_EQ(w.player->MoveSpeed, 3.0f * static_cast<float>(num) + 5.0f);
    }
    // Showing a boat is not equipping it: only CurrentBoatSave changes and saves the choice.
    EXPECT_EQ(w.store->currentBoatNum, 0);
    w.store->CurrentBoatSave(3);
    EXPECT_EQ(w.store->currentBoatNum, 3);
    EXPECT_EQ(w.engine->prefs.GetInt("CURRENTBOAT", -1), 3);

    for (int bad : {5, -1}) {
        w.store->ActiveBoat(bad);
        w.store->CurrentBoatSave(bad);
        EXPECT_EQ(w.Shown(), 0) << bad;
        EXPECT_FLOAT_EQ(w.player->MoveSpeed, 5.0f) << bad;
        EXPECT_EQ(w.store->currentBoatNum, 3) << bad;
        EXPECT_EQ(w.engine->prefs.GetInt("CURRENTBOAT", -1), 3) << bad;
    }
}

TEST(StoreBoatTest, EachBoatAddsItsShareToASale) {
    const float rates[] = {0.0f, 0.05f, 0.10f, 0.15f, 0.20f};
    for (int num = 0; num < 5; ++num) EXPECT_FLOAT_EQ(StoreManager::SaleBonusRate(num), rates[num]) << num;
    EXPECT_EQ(StoreManager::SaleBonusRate(5), 0.0f);
    EXPECT_EQ(StoreManager::SaleBonusRate(-1), 0.0f);
}

}  // namespace
