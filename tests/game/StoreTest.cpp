// The store's rules that need no screen: the price list and what each purchase saves, ownership
// read from saved keys (damaged ones never unlock anything), equipping only what is owned, the
// distance upgrade's prices, the guide line's uses, free gold's range and the price tags.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "game/hub/GameManager.h"
#include "game/progress/Player.h"
#include "game/progress/PriceTag.h"
#include "game/progress/StoreManager.h"
#include "game/progress/UiManager.h"

namespace {

/// The hub, a player with five harpoon and rope objects, the screens and the store; no pictures.
struct StoreWorld {
    std::unique_ptr<engine::Engine> engine;
    GameManager* gm = nullptr;
    Player* player = nullptr;
    StoreManager* store = nullptr;

    /// Starts with `prefs` written first (a saved game) and `money` coins.
    explicit StoreWorld(int money = 0, const std::function<void(engine::Prefs&)>& prefs = {}) {
        engine = std::make_unique<engine::Engine>(true, 1);
        engine->log.SetEcho(false);
        if (prefs) prefs(engine->prefs);
        engine::Scene& scene = engine->NewScene("store");
        scene.BeginBuilding();
        engine::GameObject* boat = scene.CreateObject("Player");
        player = boat->AddComponent<Player>();
        for (int i = 0; i < StoreManager::kHarpoonCount; ++i) {
            player->HarpoonList.push_back(scene.CreateObject("Harpoon" + std::to_string(i), boat));
            player->RopeList.push_back(scene.CreateObject("Rope" + std::to_string(i), boat));
        }
        engine::GameObject* managers = scene.CreateObject("Managers");
        auto* ui = managers->AddComponent<UiManager>();
        store = managers->AddComponent<StoreManager>();
        gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
        gm->playerClass = player;
        gm->storeManager = store;
        gm->uiManager = ui;
        gm->Player = boat;
        scene.FinishBuilding();  // the hub wakes and runs the start-up: player, then store
        gm->Money = money;
    }
    int Saved(const std::string& key) const { return engine->prefs.GetInt(key, -99); }
    int Warnings(const std::string& needle) const {
        int n = 0;
        for (const auto& line : engine->log.Lines())
            if (line.level == engine::LogLevel::Warning && line.text.find(needle) != std::string::npos) ++n;
        return n;
    }
};

TEST(StoreTest, EachHarpoonAndBoatCostsItsPriceAndIsSavedOwnedAndEquipped) {
    struct Case {
        const char* what;
        void (StoreManager::*buy)();
        int price;
        const char* key;
        bool harpoon;
        int index;
    };
    const Case cases[] = {
        {"harpoon 2", &StoreManager::BuyHarpoon02, 700, "HARPOON1", true, 1},
        {"harpoon 3", &StoreManager::BuyHarpoon03, 8900, "HARPOON2", true, 2},
        {"harpoon 4", &StoreManager::BuyHarpoon04, 35000, "HARPOON3", true, 3},
        {"harpoon 5", &StoreManager::BuyHarpoon05, 99000, "HARPOON4", true, 4},
        {"boat 2", &StoreManager::BuyBoat02, 700, "BOAT1", false, 1},
        {"boat 3", &StoreManager::BuyBoat03, 8900, "BOAT2", false, 2},
        {"boat 4", &StoreManager::BuyBoat04, 35000, "BOAT3", false, 3},
        {"boat 5", &StoreManager::BuyBoat05, 99000, "BOAT4", false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One coin short: refused, nothing saved.
        StoreWorld poor(c.price - 1);
        (poor.store->*c.buy)();
        EXPECT_EQ(poor.gm->Money, c.price - 1);
        EXPECT_EQ(poor.Saved(c.key), -99);

        // Exactly the price: all of it is paid; owned, saved and equipped.
        StoreWorld w(c.price);
        (w.store->*c.buy)();
        EXPECT_EQ(w.gm->Money, 0);
        EXPECT_EQ(w.Saved("MONEY"), 0);
        EXPECT_EQ(w.Saved(c.key), 1);
        if (c.harpoon) {
            EXPECT_TRUE(w.store->IsHarpoonOwned(c.index));
            EXPECT_EQ(w.player->CurrentHarpoonNum, c.index);
            EXPECT_EQ(w.Saved("CURRENTHARPOON"), c.index);
        } else {
            EXPECT_TRUE(w.store->IsBoatOwned(c.index));
            EXPECT_EQ(w.store->currentBoatNum, c.index);
            EXPECT_EQ(w.Saved("CURRENTBOAT"), c.index);
            EXPECT_FLOAT_EQ(w.player->MoveSpeed, 3.0f * static_cast<float>(c.index) + 5.0f);
        }

        // Owned already: buying again takes nothing, even with the money for it.
        w.gm->Money = c.price;
        (w.store->*c.buy)();
        EXPECT_EQ(w.gm->Money, c.price);
    }
}

TEST(StoreTest, OnlyOwnedItemsCanBeEquipped) {
    StoreWorld w(0, [](engine::Prefs& p) {
        p.SetInt("HARPOON2", 1);
        p.SetInt("BOAT3", 1);
    });
    w.store->EquipHarpoon04();  // not owned
    w.store->EquipBoat05();     // not owned
    EXPECT_EQ(w.player->CurrentHarpoonNum, 0);
    EXPECT_EQ(w.store->currentBoatNum, 0);
    EXPECT_FLOAT_EQ(w.player->MoveSpeed, 5.0f);
    EXPECT_EQ(w.Saved("CURRENTBOAT"), -99);

    w.store->EquipHarpoon03();
    w.store->EquipBoat04();
    EXPECT_EQ(w.player->CurrentHarpoonNum, 2);
    EXPECT_EQ(w.store->currentBoatNum, 3);
    EXPECT_FLOAT_EQ(w.player->MoveSpeed, 14.0f);
    // The first ones are always owned.
    w.store->EquipHarpoon01();
    w.store->EquipBoat01();
    EXPECT_EQ(w.player->CurrentHarpoonNum, 0);
    EXPECT_EQ(w.store->currentBoatNum, 0);
}

TEST(StoreTest, DamagedSavesReadAsTheDefaultsWithOneWarningEach) {
    StoreWorld w(0, [](engine::Prefs& p) {
        p.SetInt("HARPOON1", 2);
        p.SetInt("HARPOON3", -1);
        p.SetInt("BOAT2", 7);
        p.SetInt("BOAT4", 1);
        p.SetInt("MAXGUIDE", -3);
    });
    EXPECT_EQ(w.store->MaxGuideLineCount, 0);
    EXPECT_EQ(w.Warnings("\"MAXGUIDE\""), 1);
    w.store->SaveItem();
    w.store->SaveItem();  // every opening of the store reads the keys again
    const bool harpoons[] = {true, false, false, false, false};
    const bool boats[] = {true, false, false, false, true};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(w.store->IsHarpoonOwned(i), harpoons[i]) << i;
        EXPECT_EQ(w.store->IsBoatOwned(i), boats[i]) << i;
    }
    EXPECT_EQ(w.Warnings("\"HARPOON1\""), 1);
    EXPECT_EQ(w.Warnings("\"HARPOON3\""), 1);
    EXPECT_EQ(w.Warnings("\"BOAT2\""), 1);
    EXPECT_EQ(w.Warnings("\"BOAT4\""), 0);
    // Not owned means not equippable, and buying pays as for a fresh item.
    w.store->EquipBoat03();
    EXPECT_EQ(w.store->currentBoatNum, 0);
    w.gm->Money = 700;
    w.store->BuyHarpoon02();
    EXPECT_EQ(w.gm->Money, 0);
    EXPECT_EQ(w.Saved("HARPOON1"), 1);
    // No uses: the switch stays off and no use is spent.
    w.store->ActiveMaxGuideLine();
    EXPECT_FALSE(w.store->IsMaxGuideLine);
    w.store->SpendMaxGuideLine();
    EXPECT_EQ(w.store->MaxGuideLineCount, 0);
}

TEST(StoreTest, DistanceLevelsCostFifteenTimesTheLevelUpToFifty) {
    StoreWorld w(18375);
    int paid = 0;
    for (int level = 1; level < 50; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(StoreManager::DistancePriceText(w.player->HarpoonPower), std::to_string(15 * level));
        const int before = w.gm->Money;
        w.store->HarpoonDistanceUpgrade();
        paid += before - w.gm->Money;
        EXPECT_EQ(before - w.gm->Money, 15 * level);
        EXPECT_EQ(w.player->HarpoonPower, level + 10);
    }
    EXPECT_EQ(paid, 18375);
    EXPECT_EQ(w.gm->Money, 0);
    EXPECT_EQ(w.Saved("POWER"), 49);
    EXPECT_EQ(StoreManager::DistancePriceText(w.player->HarpoonPower), "MAX");
    w.gm->Money = 10000;
    w.store->HarpoonDistanceUpgrade();
    EXPECT_EQ(w.gm->Money, 10000);
    EXPECT_EQ(w.player->HarpoonPower, 59);
}

TEST(StoreTest, GuideUsesAreBoughtSpentOnlyWhileOnAndTheLastOneSwitchesOff) {
    StoreWorld w(250);
    w.store->BuyMaxGuideLine();
    w.store->BuyMaxGuideLine();
    w.store->BuyMaxGuideLine();  // 50 left: refused
    EXPECT_EQ(w.store->MaxGuideLineCount, 2);
    EXPECT_EQ(w.Saved("MAXGUIDE"), 2);
    EXPECT_EQ(w.gm->Money, 50);
    w.store->SpendMaxGuideLine();  // switched off: nothing spent
    EXPECT_EQ(w.store->MaxGuideLineCount, 2);
    w.store->ActiveMaxGuideLine();
    ASSERT_TRUE(w.store->IsMaxGuideLine);
    w.store->SpendMaxGuideLine();
    EXPECT_TRUE(w.store->IsMaxGuideLine);
    w.store->SpendMaxGuideLine();
    EXPECT_FALSE(w.store->IsMaxGuideLine);
    EXPECT_EQ(w.store->MaxGuideLineCount, 0);
    EXPECT_EQ(w.Saved("MAXGUIDE"), 0);
    w.store->SpendMaxGuideLine();
    EXPECT_EQ(w.store->MaxGuideLineCount, 0);
}

TEST(StoreTest, ABaitIsRefusedWhileOneIsOutAndPaidBackWhenNoneCanBeHung) {
    StoreWorld w(1000);
    w.gm->IsBait = true;
    w.store->BuyBaitLv2();
    w.store->BuyBaitLv5();
    EXPECT_EQ(w.gm->Money, 1000);
    // This world has no pool: no bait can go on the harpoon, so the purchase must not keep the coins.
    w.gm->IsBait = false;
    w.store->BuyBaitLv3();
    EXPECT_EQ(w.gm->Money, 1000);
    EXPECT_EQ(w.Saved("MONEY"), 1000);
    EXPECT_FALSE(w.gm->IsBait);
    EXPECT_EQ(w.Warnings("paid back"), 1);
}

TEST(StoreTest, FreeGoldPaysFromSevenHundredToNineHundredNinetyNineBothIncluded) {
    StoreWorld w;
    int low = 1 << 30, high = 0, total = 0;
    for (int i = 0; i < 5000; ++i) {
        const int before = w.gm->Money;
        w.store->FreeGoldReward();
        const int got = w.gm->Money - before;
        low = std::min(low, got);
        high = std::max(high, got);
        total += got;
    }
    EXPECT_EQ(low, 700);
    EXPECT_EQ(high, 999);
    EXPECT_EQ(w.Saved("MONEY"), total);
}

TEST(StoreTest, APriceTagGreysWhatTheMoneyDoesNotCover) {
    StoreWorld w(699);
    engine::GameObject* button = w.engine->scene()->CreateObject("Buy");
    auto* face = button->AddComponent<engine::ui::Image>();
    auto* tag = button->AddComponent<PriceTag>();
    tag->price = 700;
    tag->face = face;
    tag->affordableColour = engine::render::Color(0.2f, 0.7f, 0.5f, 1.0f);
    tag->unaffordableColour = engine::render::Color(0.7f, 0.7f, 0.7f, 1.0f);
    w.engine->RunFrame(1.0 / 60);
    EXPECT_FALSE(tag->affordable());
    EXPECT_FLOAT_EQ(face->color.r, 0.7f);
    w.gm->Money = 700;
    w.engine->RunFrame(1.0 / 60);
    EXPECT_TRUE(tag->affordable());
    EXPECT_FLOAT_EQ(face->color.r, 0.2f);
}

}  // namespace
