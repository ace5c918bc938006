// The fish book on the whole game scene: the saved catch keys, the silhouettes and when they turn
// to colour, the level stars and the card a caught entry opens.

#include <nlohmann/json.hpp>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSceneFixture.h"
#include "game/core/FishData.h"
#include "game/core/GoogleSheetManager.h"
#include "game/progress/BookFish.h"
#include "game/progress/BookManager.h"
#include "game/progress/UiManager.h"

namespace {

// The two tints an entry's image can have: white once its species counts as caught, opaque black
// until then.
const engine::render::Color kWhite{1.0f};
const engine::render::Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};

class BookTest : public testing_scene::GameSceneFixture {
protected:
    // Starts the game scene and hands back its book, so a test calls this once and keeps the
    // reference.
    BookManager& Book() { return *Start().bookManager; }
    // The container's children stand in species order, so the child index is the species number.
    // Reordering them would make the tests tap the wrong fish.
    engine::GameObject* Entry(BookManager& book, int num) {
        return book.bookFishParents->transform()->GetChild(num)->gameObject();
    }
    /// A completed tap on entry `num`.
    void Tap(BookManager& book, int num) { Entry(book, num)->GetComponent<BookFish>()->OnPointerClick({}); }
    // The card switches stars from a fixed list on and off, so the number of active ones is the
    // level it shows.
    int StarsOn(const BookManager& book) {
        int on = 0;
        for (const engine::GameObject* star : book.informationStarList) on += star->activeSelf() ? 1 : 0;
        return on;
    }
};

TEST_F(BookTest, AFreshBookIsAllSilhouettesAndNoTapOpensACard) {
    BookManager& book = Book();
    book.OpenBookBtn();
    // An assertion, because the loop below indexes 45 images and must not run past a shorter list.
    ASSERT_EQ(book.FishImgList.size(), 45u);
    EXPECT_EQ(book.bookFishParents->transform()->childCount(), 45);
    for (int num = 0; num < 45; ++num) {
        EXPECT_EQ(book.FishImgList[num]->color, kBlack) << num;
        // A silhouette already holds the species' real picture; only the tint hides it.
        EXPECT_EQ(book.FishImgList[num]->sprite, GameManager::instance->uiManager->FishImgList[num]) << num;
        Tap(book, num);
    }
    EXPECT_FALSE(book.informationPanel->activeSelf());
    EXPECT_EQ(book.caughtCountText->text, "0 / 45");
    const int counts[] = {book.lv1_FishCount, book.lv2_FishCount, book.lv3_FishCount,
                          book.lv4_FishCount, book.lv5_FishCount, book.lv6_FishCount};
    // Levels start at 1 and the array at 0, so level 6 is read from counts[5].
    for (int lv = 1; lv <= 6; ++lv) EXPECT_EQ(counts[lv - 1], FishData::SpeciesCountOfLevel(lv)) << lv;
}

TEST_F(BookTest, ACatchIsSavedUnderItsLevelAndNumber) {
    struct Case {
        int lv, num;
        const char* key;  // nullptr: nothing is saved
    };
    // The key is LV, the level, an underscore and the species number, so level 2 and species 14
    // give LV2_14. Levels 0 and 7 lie just outside 1 to 6.
    const Case cases[] = {
        {1, 0, "LV1_0"}, {2, 14, "LV2_14"}, {6, 44, "LV6_44"}, {0, 3, nullptr}, {7, 3, nullptr}};
    BookManager& book = Book();
    for (const Case& c : cases) {
        // The whole store is compared, so a value written under an unexpected key would show up
        // too.
        const nlohmann::json before = e_->prefs.ToJson();
        book.FishSave(c.lv, c.num);
        book.FishSave(c.lv, c.num);  // a second catch writes the same 1
        const nlohmann::json after = e_->prefs.ToJson();
        if (!c.key) {
            EXPECT_EQ(after, before) << c.lv;
            continue;
        }
        // Two saves of one species may add just one key.
        EXPECT_EQ(after.size(), before.size() + 1) << c.key;
        EXPECT_EQ(e_->prefs.GetInt(c.key, 0), 1) << c.key;
        EXPECT_TRUE(book.IsCaught(c.lv, c.num)) << c.key;
    }
    EXPECT_EQ(book.ToJson()["caughtKeys"], nlohmann::json({"LV1_0", "LV2_14", "LV6_44"}));
}

TEST_F(BookTest, ACatchShowsFromTheNextOpeningAndItsCardTellsTheSpecies) {
    BookManager& book = Book();
    book.OpenBookBtn();
    book.FishSave(2, 14);  // caught while the book is open
    // The save alone does not repaint an open book: the entry stays black and its tap is still
    // refused.
    EXPECT_EQ(book.FishImgList[14]->color, kBlack);
    Tap(book, 14);
    EXPECT_FALSE(book.informationPanel->activeSelf());

    book.CloseBookBtn();
    book.OpenBookBtn();
    EXPECT_EQ(book.FishImgList[14]->color, kWhite);
    EXPECT_EQ(book.caughtCountText->text, "1 / 45");
    Tap(book, 14);
    ASSERT_TRUE(book.informationPanel->activeSelf());
    // The sheet's rows are indexed by species number, so row 14 supplies the name and price for
    // entry 14.
    const FishInformation& row = GameManager::instance->googleSheetManager->FishInfo->FishDataList[14];
    EXPECT_EQ(book.informationImg->sprite, GameManager::instance->uiManager->FishImgList[14]);
    EXPECT_EQ(book.informationFishNameText->text, row.FishName);
    EXPECT_EQ(book.informationFishPriceText->text, std::to_string(row.Price));
    EXPECT_EQ(StarsOn(book), 2);
    book.CloseInformationBtn();
    EXPECT_FALSE(book.informationPanel->activeSelf());
    // Closing the card leaves the book beneath it open.
    EXPECT_TRUE(book.IsBookPanel());
}

TEST_F(BookTest, EntriesAndCardsShowOneStarPerLevel) {
    BookManager& book = Book();
    // This counts star objects, not active ones: an entry owns exactly as many as its level,
    // unlike the card, which lights part of a shared list.
    for (int num = 0; num < 45; ++num)
        EXPECT_EQ(Entry(book, num)->transform()->GetChild(BookManager::kStarsChild)->childCount(),
                  FishData::LevelOfSpecies(num))
            << num;
    // Called directly, the card opens for a species with no saved catch; the caught check belongs
    // to the tap.
    book.OpenFishInformation(44);
    EXPECT_EQ(StarsOn(book), 6);
    book.OpenFishInformation(0);  // after a six-star card, the extra stars go off
    EXPECT_EQ(StarsOn(book), 1);
    book.OpenFishInformation(45);  // no such species: the card stays as it was (warning)
    EXPECT_EQ(book.informationFishNameText->text,
              GameManager::instance->googleSheetManager->FishInfo->FishDataList[0].FishName);
}

// The result 0 is ambiguous: it means either the first entry or an object that is no entry, null
// included. Callers cannot use it to tell a missed tap from a tap on species 0.
TEST_F(BookTest, AnObjectOutsideTheContainerMapsToTheFirstSpecies) {
    BookManager& book = Book();
    EXPECT_EQ(book.TouchBookNum(Entry(book, 30)), 30);
    EXPECT_EQ(book.TouchBookNum(book.bookPanel), 0);
    EXPECT_EQ(book.TouchBookNum(nullptr), 0);
}

}  // namespace
