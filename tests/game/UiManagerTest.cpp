// The game screens: the catch panel (pictures, sale value and boat bonus, selling, using the catch
// as bait), the target reward and its advance, the money pop-up and the meter.

#include <climits>

#include "PoolSeaFixture.h"
#include "engine/TestAllocations.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hunting/Bait.h"
#include "game/hunting/Harpoon.h"
#include "game/progress/Player.h"
#include "game/progress/StoreManager.h"
#include "game/progress/UiManager.h"
#include "scenes/SceneAssets.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/SceneArt.h"
#include "scenes/screens/catch/CatchScreen.h"
#include "scenes/screens/deck/DeckScreen.h"
#include "scenes/screens/main/MainScreen.h"
#include "scenes/screens/sea/SeaScreen.h"
#include "scenes/screens/targetclear/TargetClearScreen.h"

namespace {

using testing_sea::SeaWorld;

/// The sea with the screens, a player, a harpoon with its equip point, and the store's boats.
struct ScreensWorld {
    std::unique_ptr<scenes::art::ScenePictures> pictures = scenes::art::MakeScenePictures();
    SeaWorld world;
    UiManager* ui = nullptr;
    Player* player = nullptr;
    StoreManager* store = nullptr;
    Harpoon* harpoon = nullptr;
    engine::GameObject* uiParents = nullptr;

    /// `money` is the saved money the hub starts with; `boat` the equipped boat.
    void Build(int money = 0, int boat = 0, int target = 0) {
        world.Build(SeaWorld::Fill::PoolOnly, target, 1, [&](SeaWorld& w) {
            engine::Scene& scene = *w.engine->scene();
            w.engine->prefs.SetInt("MONEY", money);
            w.engine->prefs.SetInt("CURRENTBOAT", boat);
            engine::GameObject* canvas = scene.CreateObject("Canvas");
            canvas->AddComponent<engine::ui::RectTransform>()->sizeDelta = {1080, 1920};
            uiParents = scene.CreateObject("UIParents", canvas);
            uiParents->AddComponent<engine::ui::RectTransform>();
            engine::GameObject* managers = scene.CreateObject("ScreenManagers");
            ui = managers->AddComponent<UiManager>();
            ui->uiParents = uiParents;
            engine::GameObject* meter = scene.CreateObject("MeterText", uiParents);
            meter->AddComponent<engine::ui::RectTransform>();
            ui->currentMeterText = meter->AddComponent<engine::ui::Text>();
            engine::GameObject* money = scene.CreateObject("MoneyText", uiParents);
            ui->saleCoinTo = money->AddComponent<engine::ui::RectTransform>();
            ui->MoneyText = money->AddComponent<engine::ui::Text>();
            engine::GameObject* boatObj = scene.CreateObject("Player");
            player = boatObj->AddComponent<Player>();
            player->CurrentTargetFishNum = target;
            engine::GameObject* harpoonObj = scene.CreateObject("Harpoon", boatObj);
            for (int i = 0; i <= Harpoon::kEquipAreaChild; ++i)
                scene.CreateObject("Child" + std::to_string(i), harpoonObj);
            harpoon = harpoonObj->AddComponent<Harpoon>();
            harpoon->EquipArea = harpoonObj->transform()->GetChild(Harpoon::kEquipAreaChild)->gameObject();
            // The screens of the catch, in the order the game scene builds them.
            scenes::UiBuilder b(scene);
            const scenes::ScreensPictureStore* screens = scenes::AddScreensPictures(scene);
            scenes::MainScreen main;
            main.canvas = canvas;
            main.uiParents = uiParents;
            scenes::BuildTargetBadges(b, *ui, main, *pictures, *screens->pictures);
            scenes::BuildCatchPanel(b, *ui, canvas, w.pool->FishImg, *pictures, *screens->pictures);
            scenes::BuildTargetClearPanel(b, *ui, canvas, *pictures, *screens->pictures);
            scenes::BuildMoneyPopup(b, *ui, canvas, *pictures, *screens->pictures);
            for (const scenes::art::SpeciesArt& species : *w.sea.species)
                ui->FishImgList.push_back(&species.picture);
            for (const engine::render::Picture& badge : screens->pictures->levelBadges)
                ui->LevelBadgeList.push_back(&badge);
            scenes::AddBaitBehaviour(scene, w.sea);
            store = scenes::AddBoatStore(managers, scenes::BuildBoats(b, boatObj, *screens->boats));
            w.gm->uiManager = ui;
            w.gm->playerClass = player;
            w.gm->harpoon = harpoon;
            w.gm->storeManager = store;
            w.gm->Player = boatObj;
        });
        store->Initialized();
    }
    GameManager& gm() { return *world.gm; }
    void Seconds(double s) { world.Frames(static_cast<int>(s * 60.0 + 0.5)); }
    int Price(int num) const { return world.catalogue.FishDataList[static_cast<std::size_t>(num)].Price; }
    std::string SumText() const { return ui->getFishMoneySumText->text; }
    int IdlePictures() const { return world.pool->FishImg_Queue.Count(); }
    /// The name, value and target mark under and on catch picture `i`.
    std::string NameOf(std::size_t i) const { return ChildText(i, "FishNameText"); }
    std::string ValueOf(std::size_t i) const { return ChildText(i, "FishValueText"); }
    bool MarkedAsTarget(std::size_t i) const {
        return ui->getFishImgList.at(i)->FindChild("CatchTargetMark")->activeSelf();
    }
    /// The level badge on catch picture `i`, as a level (1..6), or 0 for none.
    int BadgeLevelOf(std::size_t i) const {
        return LevelOfBadge(
            ui->getFishImgList.at(i)->FindChild("LevelBadge")->GetComponent<engine::ui::Image>());
    }
    int LevelOfBadge(const engine::ui::Image* image) const {
        for (std::size_t l = 0; l < ui->LevelBadgeList.size(); ++l)
            if (image->sprite == ui->LevelBadgeList[l]) return static_cast<int>(l) + 1;
        return 0;
    }
    std::string ChildText(std::size_t i, const char* child) const {
        return ui->getFishImgList.at(i)->FindChild(child)->GetComponent<engine::ui::Text>()->text;
    }
    int ShownStars() const {
        int n = 0;
        for (const engine::GameObject* s : ui->targetStarList) n += s->activeSelf() ? 1 : 0;
        return n;
    }
    /// A trip that brought back `fish` (species numbers): their pictures on the panel, their prices
    /// in the catch value, the bag emptied as the controller does when the harpoon is back.
    void BringBack(std::initializer_list<int> fish) {
        int highest = 0;
        for (int num : fish) {
            ui->AddGetFishImg(num);
            player->GetFishNumList.push_back(num);
            player->GetFishMoney += Price(num);
            highest = std::max(highest, FishData::LevelOfSpecies(num));
            if (num == player->CurrentTargetFishNum)
                player->CurrentTargetFishLv = FishData::LevelOfSpecies(num);
        }
        ui->ActiveGetFishPanel();
        player->LastFishMaxLevel = highest;
    }
};

class UiManagerTest : public ::testing::Test {
protected:
    ScreensWorld s;
};

// ---- Sale value and boat bonus ----

TEST_F(UiManagerTest, CatchPanelShowsTheSumAndTheBoatBonusAndTheSalePaysBoth) {
    struct Case {
        int boat, sum;
        const char* text;
        int paid;
    };
    const Case cases[] = {{0, 1234, "1234", 1234},
                          {2, 1234, "1234 + <color=aqua>123</color>", 1357},
                          {1, 99, "99 + <color=aqua>4</color>", 103},  // 4.95 truncated
                          {4, 1000, "1000 + <color=aqua>200</color>", 1200},
                          {3, 0, "0 + <color=aqua>0</color>", 0}};
    s.Build(/*money=*/500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        s.store->ActiveBoat(c.boat);
        s.store->CurrentBoatSave(c.boat);
        s.gm().SpendMoney(s.gm().Money);  // start each sale from 0
        s.player->GetFishMoney = c.sum;
        s.ui->UIALLOFF();
        s.ui->ActiveGetFishPanel();
        EXPECT_EQ(s.SumText(), c.text);
        EXPECT_TRUE(s.ui->getFishPanel_Back->activeSelf());
        s.ui->SellBtn();
        s.Seconds(0.4);
        EXPECT_EQ(s.gm().Money, c.paid);
        EXPECT_EQ(s.world.engine->prefs.GetInt("MONEY", -1), c.paid);
        EXPECT_EQ(s.player->GetFishMoney, 0);
        EXPECT_FALSE(s.ui->getFishPanel_Back->activeSelf());
        EXPECT_TRUE(s.ui->IsLoadReady());
    }
}

TEST_F(UiManagerTest, SaleBonusIsSinglePrecisionTruncatedAndAHugeSaleStopsAtTheMoneyLimit) {
    EXPECT_EQ(UiManager::SaleBonus(99, 1), 4);
    EXPECT_EQ(UiManager::SaleBonus(1234, 2), 123);
    EXPECT_EQ(UiManager::SaleBonus(19, 3), 2);    // 2.85
    EXPECT_EQ(UiManager::SaleBonus(1000, 7), 0);  // no such boat: no bonus
    EXPECT_EQ(UiManager::SaleBonus(1000, -1), 0);
    EXPECT_GT(UiManager::SaleBonus(INT_MAX, 4), 400000000);

    s.Build(/*money=*/0, /*boat=*/4);
    s.player->GetFishMoney = INT_MAX;
    s.ui->ActiveGetFishPanel();
    s.ui->SellBtn();
    s.Seconds(0.4);
    EXPECT_EQ(s.gm().Money, INT_MAX);
}

TEST_F(UiManagerTest, TheSaleIsPaidOnceWhenTheCloseTweenEndsHoweverOftenTheButtonsArePressed) {
    s.Build(/*money=*/0, /*boat=*/2);
    s.player->GetFishMoney = 1000;
    s.ui->ActiveGetFishPanel();
    s.Seconds(0.2);  // the panel is still growing in
    s.ui->SellBtn();
    s.ui->SellBtn();
    s.ui->BaitBtn();
    EXPECT_EQ(s.gm().Money, 0) << "nothing is paid before the panel has closed";
    s.Seconds(0.1);
    EXPECT_EQ(s.gm().Money, 0);
    s.Seconds(0.2);
    EXPECT_EQ(s.gm().Money, 1100);
    EXPECT_FALSE(s.gm().IsBait);
    EXPECT_FLOAT_EQ(s.ui->getFishPanel->transform()->localScale.x, 0.0f);
    s.ui->SellBtn();  // the panel is closed: refused
    s.Seconds(0.4);
    EXPECT_EQ(s.gm().Money, 1100);

    // Opening the panel again while a close is under way finishes that sale first.
    s.player->GetFishMoney = 100;
    s.ui->ActiveGetFishPanel();
    s.ui->SellBtn();
    s.ui->ActiveGetFishPanel();
    EXPECT_EQ(s.gm().Money, 1210);
    EXPECT_TRUE(s.ui->getFishPanelOpen());
}

TEST_F(UiManagerTest, PanelGrowsInWithAnOvershootOverHalfASecond) {
    s.Build();
    s.ui->ActiveGetFishPanel();
    EXPECT_FLOAT_EQ(s.ui->getFishPanel->transform()->localScale.x, 0.0f);
    float largest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        s.world.Frames(1);
        largest = std::max(largest, s.ui->getFishPanel->transform()->localScale.x);
    }
    EXPECT_GT(largest, 1.05f);  // out-back
    EXPECT_FLOAT_EQ(s.ui->getFishPanel->transform()->localScale.x, 1.0f);
}

// ---- The pictures on the panel ----

TEST_F(UiManagerTest, ThreePicturesSitInTheFixedContentAndTheFourthMakesItGrowAndScroll) {
    s.Build();
    auto* content = s.ui->getFishScrollView->GetComponent<engine::ui::RectTransform>();
    auto* fitter = s.ui->getFishScrollView->GetComponent<engine::ui::ContentSizeFitter>();
    const int idle = s.IdlePictures();
    for (int num : {0, 14, 26}) s.ui->AddGetFishImg(num);
    s.world.Frames(1);
    EXPECT_FALSE(fitter->enabled());
    EXPECT_EQ(content->Size(), glm::vec2(1000.0f, 300.0f));
    EXPECT_EQ(content->anchoredPosition, glm::vec2(0.0f));

    s.ui->AddGetFishImg(44);
    s.ui->ActiveGetFishPanel();  // laid out once the panel shows
    s.world.Frames(1);
    EXPECT_TRUE(fitter->enabled());
    EXPECT_GT(content->Size().x, 1000.0f);
    ASSERT_EQ(s.ui->getFishImgList.size(), 4u);
    // Each picture's first child shows its species, in catch order.
    const int species[] = {0, 14, 26, 44};
    for (std::size_t i = 0; i < 4; ++i) {
        engine::GameObject* img = s.ui->getFishImgList[i];
        EXPECT_EQ(img->transform()->parent(), s.ui->getFishScrollView->transform());
        EXPECT_EQ(img->transform()->localScale, glm::vec3(1.0f));
        const auto* picture = img->transform()->GetChild(0)->gameObject()->GetComponent<engine::ui::Image>();
        EXPECT_EQ(picture->sprite, s.ui->FishImgList[static_cast<std::size_t>(species[i])]);
    }

    // Scrolled, then emptied: the next catch starts from the fixed content at its origin again.
    content->anchoredPosition = {-20.0f, 0.0f};
    s.ui->ResetGetFishImg();
    EXPECT_TRUE(s.ui->getFishImgList.empty());
    EXPECT_EQ(s.IdlePictures(), idle);
    EXPECT_EQ(s.ui->getFishScrollView->transform()->childCount(), 0);
    s.ui->AddGetFishImg(3);
    EXPECT_FALSE(fitter->enabled());
    EXPECT_EQ(content->anchoredPosition, glm::vec2(0.0f));
}

TEST_F(UiManagerTest, UnknownSpeciesAndAnEmptyPoolNeverIndexOutOfRange) {
    s.Build();
    s.ui->AddGetFishImg(-1);
    s.ui->AddGetFishImg(45);
    EXPECT_TRUE(s.world.engine->log.Contains("no picture for species 45"));
    ASSERT_EQ(s.ui->getFishImgList.size(), 2u);
    EXPECT_EQ(s.ui->getFishImgList[1]
                  ->transform()
                  ->GetChild(0)
                  ->gameObject()
                  ->GetComponent<engine::ui::Image>()
                  ->sprite,
              nullptr);
    const int idle = s.IdlePictures();
    for (int i = 0; i < idle + 3; ++i) s.ui->AddGetFishImg(i);
    EXPECT_EQ(s.ui->getFishImgList.size(), static_cast<std::size_t>(idle + 2));
    EXPECT_TRUE(s.world.engine->log.Contains("is empty"));

    s.player->CurrentTargetFishNum = 45;  // a damaged target: the pictures stay as they were
    const auto* before = s.ui->targetFishMainImg->sprite;
    s.ui->TargetImageSetting();
    EXPECT_EQ(s.ui->targetFishMainImg->sprite, before);
}

TEST_F(UiManagerTest, EachCatchPictureNamesItsFishAndItsValueAndMarksOnlyTheTarget) {
    s.Build(0, 0, /*target=*/2);
    s.BringBack({0, 2, 44});
    ASSERT_EQ(s.ui->getFishImgList.size(), 3u);
    EXPECT_EQ(s.NameOf(0), "Silver Sprat");
    EXPECT_EQ(s.ValueOf(0), std::to_string(s.Price(0)));
    EXPECT_EQ(s.NameOf(1), "Sunstripe Minnow");
    EXPECT_EQ(s.NameOf(2), "Leviathan, Legend of the Deep");
    EXPECT_EQ(s.ValueOf(2), std::to_string(s.Price(44)));
    EXPECT_FALSE(s.MarkedAsTarget(0));
    EXPECT_TRUE(s.MarkedAsTarget(1));
    EXPECT_FALSE(s.MarkedAsTarget(2));
    // The level in stars as well as in colour: the first kinds are level 1, the last level 6.
    EXPECT_EQ(s.BadgeLevelOf(0), 1);
    EXPECT_EQ(s.BadgeLevelOf(2), 6);

    // The pool hands the same pictures out again: nothing of the last trip stays on them.
    s.ui->SellBtn();
    s.Seconds(0.5);
    s.ui->AddGetFishImg(3);
    s.ui->AddGetFishImg(45);  // no such fish: an empty line, no value, no mark
    for (std::size_t i = 0; i < 2; ++i) EXPECT_FALSE(s.MarkedAsTarget(i)) << i;
    EXPECT_EQ(s.NameOf(0), s.world.catalogue.FishDataList[3].FishName);
    EXPECT_EQ(s.NameOf(1), "");
    EXPECT_EQ(s.ValueOf(1), "0");
    EXPECT_EQ(s.BadgeLevelOf(0), s.world.catalogue.FishDataList[3].FishLv);
    EXPECT_EQ(s.BadgeLevelOf(1), 0);
}

TEST_F(UiManagerTest, TargetBadgesShowWhatClearingTheTargetPays) {
    s.Build(0, 0, /*target=*/5);
    ASSERT_EQ(s.ui->targetRewardTextList.size(), 2u);  // the main screen's badge and the aiming one
    for (int target : {5, 0, 44}) {
        s.player->CurrentTargetFishNum = target;
        s.ui->TargetImageSetting();
        for (const engine::ui::Text* text : s.ui->targetRewardTextList)
            EXPECT_EQ(text->text, "+ " + std::to_string(9 * s.Price(target))) << target;
        ASSERT_EQ(s.ui->targetLevelBadgeList.size(), 2u);
        for (const engine::ui::Image* badge : s.ui->targetLevelBadgeList)
            EXPECT_EQ(s.LevelOfBadge(badge),
                      s.world.catalogue.FishDataList[static_cast<std::size_t>(target)].FishLv)
                << target;
    }
    // What the badge promised is what the clear pays.
    s.BringBack({44});
    const int before = s.gm().Money;
    s.ui->SellBtn();
    s.Seconds(0.5);
    EXPECT_EQ(s.gm().Money - before, 10 * s.Price(44));  // the sale and nine times more
}

// ---- The money badge ----

TEST_F(UiManagerTest, MoneyBadgeCountsUpToASaleWhileTheMoneyAndItsSaveAreTheNewBalanceAtOnce) {
    s.Build(/*money=*/100, /*boat=*/0, /*target=*/5);  // no target reward in this catch
    s.ui->SetMoneyText();
    s.BringBack({0, 2});
    const int sale = s.Price(0) + s.Price(2);
    s.ui->SellBtn();
    EXPECT_EQ(s.ui->MoneyText->text, "100");
    int coins = 0;
    for (const engine::GameObject* coin : s.ui->saleCoinList) coins += coin->activeSelf() ? 1 : 0;
    EXPECT_EQ(coins, static_cast<int>(s.ui->saleCoinList.size()));  // they leave as the panel closes
    ASSERT_GT(coins, 0);

    s.Seconds(0.2);  // the panel has closed and paid
    // Counting writes the badge every frame, always into the text it already holds.
    EXPECT_EQ(test_allocations::AllocationsDuring([&] { s.Seconds(0.05); }), 0);
    EXPECT_EQ(s.gm().Money, 100 + sale);
    EXPECT_EQ(s.world.engine->prefs.GetInt("MONEY", 0), 100 + sale);
    EXPECT_TRUE(s.ui->moneyCounting());
    EXPECT_GE(s.ui->shownMoney(), 100);
    EXPECT_LT(s.ui->shownMoney(), 100 + sale);
    EXPECT_EQ(s.ui->MoneyText->text, std::to_string(s.ui->shownMoney()));

    // More money during the count: the badge goes on counting, now to the larger balance.
    s.gm().GetMoney(5000);
    EXPECT_TRUE(s.ui->moneyCounting());
    EXPECT_LT(s.ui->shownMoney(), 100 + sale);
    EXPECT_EQ(s.world.engine->prefs.GetInt("MONEY", 0), 5100 + sale);
    s.Seconds(0.4);
    EXPECT_FALSE(s.ui->moneyCounting());
    EXPECT_EQ(s.ui->MoneyText->text, "5,1" + std::to_string(sale));
    for (const engine::GameObject* coin : s.ui->saleCoinList) EXPECT_FALSE(coin->activeSelf());

    // Outside a sale or a purchase the badge shows a payout at once, as it always has.
    s.gm().GetMoney(1);
    EXPECT_EQ(s.ui->MoneyText->text, "5,1" + std::to_string(sale + 1));
}

TEST_F(UiManagerTest, MoneyBadgeCountsDownAfterAStorePurchase) {
    s.Build(/*money=*/9000);
    s.ui->SetMoneyText();
    s.store->BuyBoat03();
    EXPECT_EQ(s.gm().Money, 100);
    EXPECT_EQ(s.ui->MoneyText->text, "9,000");
    s.Seconds(0.1);
    EXPECT_LT(s.ui->shownMoney(), 9000);
    EXPECT_GT(s.ui->shownMoney(), 100);
    s.Seconds(0.3);
    EXPECT_EQ(s.ui->MoneyText->text, "100");
}

// ---- Using the catch as bait ----

TEST_F(UiManagerTest, BaitButtonHangsABaitOfTheCatchsHighestLevelAndDropsItsSaleValue) {
    s.Build(/*money=*/100, /*boat=*/4, /*target=*/5);
    s.BringBack({0, 27, 15});  // levels 1, 3, 2
    s.ui->BaitBtn();
    s.Seconds(0.4);
    EXPECT_EQ(s.gm().Money, 100) << "a catch used as bait is not sold";
    EXPECT_EQ(s.player->GetFishMoney, 0) << "nor is it sold with the next catch";
    ASSERT_TRUE(s.gm().IsBait);
    ASSERT_EQ(s.gm().baitList().size(), 1u);
    const engine::GameObject* bait = s.gm().baitList()[0];
    EXPECT_EQ(bait->name, "BAIT_LV3");
    EXPECT_EQ(bait->GetComponent<Bait>()->BaitLv, 3);
    EXPECT_EQ(bait->transform()->parent(), s.harpoon->EquipArea->transform());
    EXPECT_TRUE(s.ui->getFishImgList.empty());
    EXPECT_TRUE(s.ui->IsLoadReady());
    EXPECT_FALSE(s.ui->TargetClearPanel_Back->activeSelf());

    s.player->GetFishMoney = 50;  // the next trip sells only what it caught
    s.ui->ActiveGetFishPanel();
    EXPECT_EQ(s.SumText(), "50 + <color=aqua>10</color>");
}

// ---- The target ----

TEST_F(UiManagerTest, CatchingTheTargetPaysNineTimesItsPriceAndShowsItsLevelInStars) {
    struct Case {
        int target;
        bool viaBait;
        int stars;
    };
    // Species 0 is level 1, 27 level 3, 40 level 5 and 44, the only level-6 species, shows five.
    const Case cases[] = {{0, false, 1}, {27, false, 3}, {40, true, 5}, {44, false, 5}};
    s.Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        s.gm().SpendMoney(s.gm().Money);
        s.gm().IsBait = false;
        s.player->CurrentTargetFishNum = c.target;
        const int reward = 9 * s.Price(c.target);
        s.BringBack({c.target, c.target == 0 ? 1 : 0});
        const int sale = s.player->GetFishMoney;
        if (c.viaBait)
            s.ui->BaitBtn();
        else
            s.ui->SellBtn();
        s.Seconds(0.4);
        EXPECT_EQ(s.gm().Money, reward + (c.viaBait ? 0 : sale));
        EXPECT_TRUE(s.ui->TargetClearPanel_Back->activeSelf());
        EXPECT_EQ(s.ui->targetMoneyText->text, "+ " + std::to_string(reward));
        EXPECT_EQ(s.ShownStars(), c.stars);
        for (int i = 0; i < c.stars; ++i)
            EXPECT_TRUE(s.ui->targetStarList[static_cast<std::size_t>(i)]->activeSelf());
        EXPECT_EQ(s.gm().IsBait, c.viaBait);
        s.ui->TargetClearPanel_Back->SetActive(false);
    }
}

TEST_F(UiManagerTest, ACatchWithoutTheTargetPaysNoRewardAndEachCatchIsJudgedOnce) {
    s.Build(/*money=*/0, /*boat=*/0, /*target=*/5);
    s.BringBack({1, 2});
    s.ui->SellBtn();
    s.Seconds(0.4);
    EXPECT_FALSE(s.ui->TargetClearPanel_Back->activeSelf());
    EXPECT_EQ(s.gm().Money, s.Price(1) + s.Price(2));

    s.BringBack({5});
    s.ui->SellBtn();
    s.Seconds(0.4);
    ASSERT_TRUE(s.ui->TargetClearPanel_Back->activeSelf());
    s.ui->TargetFishClearOkBtn();
    const int money = s.gm().Money;
    s.player->GetFishMoney = 0;
    s.ui->ActiveGetFishPanel();  // the same species list is not judged again
    s.ui->SellBtn();
    s.Seconds(0.4);
    EXPECT_FALSE(s.ui->TargetClearPanel_Back->activeSelf());
    EXPECT_EQ(s.gm().Money, money);
}

TEST_F(UiManagerTest, TargetClearOkAdvancesTheTargetOnceAndWrapsAfterTheLastSpecies) {
    struct Case {
        int from, to;
    };
    const Case cases[] = {{0, 1}, {43, 44}, {44, 0}, {-3, 0}};
    s.Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        s.player->CurrentTargetFishNum = c.from;
        s.ui->TargetClearPanel_Back->SetActive(true);
        s.ui->TargetFishClearOkBtn();
        EXPECT_FALSE(s.ui->TargetClearPanel_Back->activeSelf());
        EXPECT_EQ(s.player->CurrentTargetFishNum, c.to);
        EXPECT_EQ(s.world.engine->prefs.GetInt("TARGET", -1), c.to);
        const engine::render::Picture* picture = s.ui->FishImgList[static_cast<std::size_t>(c.to)];
        EXPECT_EQ(s.ui->targetFishMainImg->sprite, picture);
        EXPECT_EQ(s.ui->targetFishClearImg->sprite, picture);
        EXPECT_EQ(s.ui->inGameTargetImg->sprite, picture);
        s.ui->TargetFishClearOkBtn();  // the panel is closed: no second advance
        EXPECT_EQ(s.player->CurrentTargetFishNum, c.to);
    }
}

TEST_F(UiManagerTest, StartUpShowsTheSavedTargetOnAllThreePictures) {
    s.Build(0, 0, /*target=*/17);
    ASSERT_EQ(s.ui->FishImgList.size(), 45u);
    const engine::render::Picture* picture = s.ui->FishImgList[17];
    EXPECT_EQ(s.ui->targetFishMainImg->sprite, picture);
    EXPECT_EQ(s.ui->targetFishClearImg->sprite, picture);
    EXPECT_EQ(s.ui->inGameTargetImg->sprite, picture);
    EXPECT_FALSE(s.ui->ingameTarget->activeSelf());
    s.ui->IngameTargetImgOn();
    EXPECT_TRUE(s.ui->ingameTarget->activeSelf());
    s.ui->IngameTargetImgOff();
    EXPECT_FALSE(s.ui->ingameTarget->activeSelf());
}

// ---- Money received and the meter ----

TEST_F(UiManagerTest, MoneyPopUpShowsThePlainAmountUntilClosed) {
    s.Build();
    s.ui->ShowGetMoney(1234);
    EXPECT_TRUE(s.ui->getMoneyPanel->activeSelf());
    EXPECT_EQ(s.ui->getMoneyText->text, "1234");
    s.ui->ExitGetMoeny();
    EXPECT_FALSE(s.ui->getMoneyPanel->activeSelf());
}

TEST_F(UiManagerTest, MeterShowsTheBoatsXTruncatedTowardZero) {
    s.Build();
    struct Case {
        float x;
        const char* text;
    };
    const Case cases[] = {{-0.7f, "0m"}, {249.99f, "249m"}, {12.9f, "12m"}, {-3.2f, "-3m"}};
    for (const Case& c : cases) {
        s.gm().Player->transform()->SetPosition({c.x, 0.0f, 0.0f});
        s.ui->MeterText();
        EXPECT_EQ(s.ui->currentMeterText->text, c.text) << c.x;
    }
}

}  // namespace
