/*
 * Builds the fish book's object tree once, hidden, and hands its changing parts to a BookManager
 * as pointers. BuildFishBook creates that component first, because the helpers store their
 * templates, labels and star objects straight into its fields. Buttons carry an operation's name,
 * and the lambdas registered at the end tie each name to a BookManager call, so control runs from
 * a tap through the name to the manager. The catch panel's picture template is changed here as
 * well, which has to happen before the pool copies it.
 */
#include "scenes/screens/book/BookScreen.h"

#include "engine/core/Engine.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "game/progress/BookFish.h"
#include "game/progress/BookManager.h"
#include "scenes/Palette.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/SceneArt.h"
#include "scenes/art/screens/ScreensArt.h"
#include "scenes/screens/book/BookValues.h"

namespace scenes {

using engine::GameObject;
namespace ui = engine::ui;
namespace p = palette;
using namespace book;

namespace {

/// The entry and star templates, inactive under a holder of their own that nothing shows.
void BuildTemplates(UiBuilder& b, BookManager& book, const art::ScreensPictures& art) {
    // The entry and the star are left active themselves and the inactive holder hides them, so
    // activating the holder would put bare templates on the screen.
    GameObject* templates = b.scene().CreateObject("BookTemplates");
    templates->SetActive(false);
    GameObject* entry = b.Rect("BookFish", templates, {0.5f, 0.5f}, {0, 0}, kCell);
    b.Image(entry, nullptr, p::kPanelWell, true)->cornerRadius = kCellCorner;  // takes the tap
    entry->AddComponent<BookFish>();
    b.Image(b.Rect("Picture", entry, {0.5f, 0.5f}, kEntryPictureAt, kEntryPictureSize), nullptr)
        ->preserveAspect = true;
    // The row is left empty here. Six stars of 26 with five gaps of 2 take 166 of its 172 units,
    // so a larger star or gap soon overflows the cell.
    GameObject* stars = b.Rect("Stars", entry, {0.5f, 0}, kEntryStarsAt, kEntryStarsSize);
    auto* row = stars->AddComponent<ui::HorizontalLayoutGroup>();
    row->spacing = kEntryStarSpacing;
    row->childAlignment = ui::TextAnchor::MiddleCenter;
    book.bookFish = entry;

    GameObject* star = b.Rect("StarImg", templates, {0.5f, 0.5f}, {0, 0}, glm::vec2(kEntryStar));
    b.Image(star, &art.star);
    book.starImg = star;
}

// Builds the species card as a child of the book panel, not of its box: the dim layer then covers
// the whole book and takes its touches, and hiding the panel hides an open card with it.
void BuildCard(UiBuilder& b, BookManager& book, GameObject* bookPanel, const art::ScenePictures& pics,
               const art::ScreensPictures& art) {
    GameObject* back = b.Stretch("InformationPanel", bookPanel);
    b.Image(back, nullptr, p::kDim, true);
    GameObject* card = b.Rect("InformationCard", back, {0.5f, 0.5f}, kCardAt, kCardSize);
    b.Image(card, &pics.panel, p::kPanelBlue, true);
    // The rays share the picture's position and size and are made first, so they are drawn behind
    // it.
    b.Image(b.Rect("InformationRays", card, {0.5f, 1}, kCardPictureAt, kCardPictureSize), &art.rays);
    book.informationImg =
        b.Image(b.Rect("InformationImg", card, {0.5f, 1}, kCardPictureAt, kCardPictureSize), nullptr);
    book.informationImg->preserveAspect = true;
    book.informationFishNameText =
        b.Label(b.Rect("InformationFishNameText", card, {0.5f, 1}, kCardNameAt, kCardNameSize), "",
                kCardNameFontSize, p::kInk);
    book.informationFishNameText->wrap = true;

    // The list is emptied first so that its indices match this card's slots, running from left to
    // right.
    book.informationStarList.clear();
    static const char* const kSlots[BookManager::kInformationStars] = {"CardStar1", "CardStar2", "CardStar3",
                                                                       "CardStar4", "CardStar5", "CardStar6"};
    for (int i = 0; i < BookManager::kInformationStars; ++i) {
        // Centres the row on the card: the index is shifted by half of the last index, then scaled
        // by the step. With six slots, i = 0 gives -2.5 * 116 = -290 and i = 5 gives 290.
        const float x =
            (static_cast<float>(i) - 0.5f * static_cast<float>(BookManager::kInformationStars - 1)) *
            kCardStarStep;
        GameObject* slot = b.Rect(kSlots[i], card, {0.5f, 1}, {x, kCardStarsY}, glm::vec2(kCardStar));
        b.Image(slot, &art.starSlot);
        // The gold star lies over its slot as a child, so switching it off uncovers the empty slot
        // and the row keeps its full length.
        GameObject* gold = b.Stretch("Star", slot);
        b.Image(gold, &art.star);
        gold->SetActive(false);
        book.informationStarList.push_back(gold);
    }

    GameObject* price = b.Rect("InformationPrice", card, {0.5f, 1}, kCardPriceAt, kCardPriceSize);
    b.Image(b.Rect("Coin", price, {0, 0.5f}, kCardCoinAt, kCardCoinSize), &pics.coin);
    book.informationFishPriceText =
        b.Label(b.Rect("InformationFishPriceText", price, {0.5f, 0.5f}, kCardPriceTextAt, kCardPriceTextSize),
                "0", kCardPriceFontSize, p::kGoldText);
    b.IconButton("InformationOkButton", card, {0.5f, 0}, kCardOkAt, kCardOkSize,
                 "BookManager.CloseInformationBtn", &pics.panel, p::kGreen, nullptr, "OK", kCardOkFontSize);
    back->SetActive(false);
    book.informationPanel = back;
}

void BuildBookButton(UiBuilder& b, const BookInputs& in, const art::ScenePictures& pics) {
    GameObject* button = b.Rect("BookButton", in.uiParents, {1, 1}, kBookButtonAt, kBookButtonSize);
    // The background image is also handed to the button, so both work on the same picture.
    b.Button(button, "BookManager.OpenBookBtn", b.Image(button, &pics.panel, p::kBadge));
    b.Image(b.Rect("BookIcon", button, {0.5f, 1}, kBookIconAt, kBookIconSize), in.buttonIcon)
        ->preserveAspect = true;
    b.Label(b.Rect("BookLabel", button, {0.5f, 0}, kBookLabelAt, kBookLabelSize), "BOOK", kBookLabelFontSize,
            p::kWhite);
}

/// The tag a catch-panel picture shows for a species never caught before; hidden until a catch
/// asks for it (BookManager::MarkNew).
void BuildNewMark(UiBuilder& b, GameObject* picture) {
    if (!picture) return;
    // The tag's y is stored as a distance downwards while the canvas counts upwards, hence the
    // minus: (8, 8) becomes an offset of (8, -8) from the picture's top-left corner.
    GameObject* mark = b.Rect("NewMark", picture, {0, 1}, {kNewMarkAt.x, -kNewMarkAt.y}, kNewMarkSize);
    b.Image(mark, nullptr, p::kBaitOrange)->cornerRadius = kNewMarkCorner;
    b.Label(b.Stretch("NewLabel", mark), "NEW", kNewMarkFontSize, p::kWhite);
    mark->SetActive(false);
}

}  // namespace

BookManager* BuildFishBook(UiBuilder& b, const BookInputs& in, const art::ScenePictures& pics,
                           const art::ScreensPictures& art) {
    // `in.managers` must not be null, unlike the catch picture template, whose tag is skipped when
    // it is missing.
    auto* book = in.managers->AddComponent<BookManager>();
    BuildTemplates(b, *book, art);
    BuildNewMark(b, in.catchPictureTemplate);
    BuildBookButton(b, in, pics);

    GameObject* panel = b.Stretch("BookPanel", in.canvas);
    b.Image(panel, nullptr, p::kDim, true);
    GameObject* box = b.Rect("BookBox", panel, {0.5f, 0.5f}, kBoxAt, kBoxSize);
    b.Image(box, &pics.panel, p::kPanelBlue, true);
    b.Label(b.Rect("BookTitle", box, {0.5f, 1}, kTitleAt, kTitleSize), "FISH BOOK", kTitleFontSize, p::kInk);
    book->caughtCountText = b.Label(b.Rect("BookCaughtCountText", box, {0.5f, 1}, kCountAt, kCountSize),
                                    "0 / 45", kCountFontSize, p::kGoldText);
    GameObject* close = b.Rect("BookCloseButton", box, {1, 1}, kCloseAt, kCloseSize);
    b.Button(close, "BookManager.CloseBookBtn", b.Image(close, &pics.panel, p::kBadge));
    b.Image(b.Rect("CloseIcon", close, {0.5f, 0.5f}, {0, 0}, kCloseIconSize), &pics.close);

    // Five cells of 180 with four gaps of 15 fill the width of 960 exactly, and nine rows take 9 *
    // 148 + 8 * 14 = 1444 of the 1450 height. A change to the cell, the gap or the column count
    // has to keep both sums within the grid.
    GameObject* grid = b.Rect("BookFishParents", box, {0.5f, 1}, kGridAt, kGridSize);
    auto* layout = grid->AddComponent<ui::GridLayoutGroup>();
    layout->cellSize = kCell;
    layout->spacing = kCellSpacing;
    layout->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = kColumns;
    book->bookFishParents = grid;

    // Made after the box so that the card is drawn over it.
    BuildCard(b, *book, panel, pics, art);
    panel->SetActive(false);
    book->bookPanel = panel;

    // The names must match the strings given to the buttons letter for letter. Each lambda keeps
    // the plain pointer, so the operations may run only while the BookManager exists.
    auto& ops = b.scene().engine().operations;
    ops.Register("BookManager.OpenBookBtn", [book] { book->OpenBookBtn(); });
    ops.Register("BookManager.CloseBookBtn", [book] { book->CloseBookBtn(); });
    ops.Register("BookManager.CloseInformationBtn", [book] { book->CloseInformationBtn(); });
    return book;
}

}  // namespace scenes
