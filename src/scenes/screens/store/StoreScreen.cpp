/*
 * Builds the store's object tree once, hidden, and hands the parts that change to StoreManager as
 * pointers and index-matched lists. BuildStoreScreen lays out the box, tabs and empty pages, then
 * the local Builder fills each page from three shared pieces: Card, Action and Buy. Buttons carry
 * no callbacks, only operation names, and RegisterOperations binds those names to StoreManager
 * methods at the end. A name assembled from a level or number here must therefore match a
 * registered string exactly. The lists are appended to, so the build expects a store whose lists
 * are still empty.
 */
#include "scenes/screens/store/StoreScreen.h"

#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/NumberFormat.h"
#include "game/progress/PriceTag.h"
#include "game/progress/StoreManager.h"
#include "scenes/Palette.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/SceneArt.h"
#include "scenes/art/boat/ShotUiArt.h"
#include "scenes/art/screens/ScreensArt.h"
#include "scenes/screens/store/StoreValues.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::render::Color;
using engine::render::Picture;
namespace ui = engine::ui;
namespace p = palette;
using namespace store_screen;

/// "01" ... "05": the operations number their items from 1, two digits wide.
std::string TwoDigits(int n) {
    std::string s = std::to_string(n);
    // 3 becomes "03" and 10 stays "10". The result ends up in operation names such as
    // "StoreManager.BuyHarpoon03", so changing the width would break the match with
    // RegisterOperations.
    if (s.size() < 2) s.insert(s.begin(), '0');
    return s;
}

/// The store screen under construction: the builder, the pictures and the store it wires.
struct Builder {
    // All three are references, so a Builder must not outlive the BuildStoreScreen call that makes
    // it.
    UiBuilder& b;
    StoreManager& store;
    const StoreInputs& in;

    /// A button on the right of a card (or wherever `anchor` puts it): the face, an optional coin
    /// and a label. Returns the object; `label` receives its text.
    GameObject* Action(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 at, glm::vec2 size,
                       const char* operation, Color colour, bool coin, const std::string& text,
                       ui::Text** label = nullptr) {
        // The base of every buy button, switch and plate. A null `operation` gives the same look
        // without a Button, and its face is told not to take touches.
        GameObject* obj = b.Rect(name, parent, anchor, at, size);
        ui::Image* face = b.Image(obj, &in.pictures->panel, colour, operation != nullptr);
        if (operation) b.Button(obj, operation, face);
        // The coin scales with the button: a 120-unit-tall action gets a 60-unit coin.
        const float coinSide = size.y * 0.5f;
        if (coin)
            b.Image(b.Rect("Coin", obj, {0, 0.5f}, {18.0f, 4.0f}, glm::vec2(coinSide)), &in.pictures->coin);
        // With a coin the label moves right by half the coin's side and narrows to leave it room.
        // For a 260 x 120 button that is 30 units right and 260 - (60 + 24) = 176 wide; without a
        // coin it is centred and 244 wide.
        ui::Text* t = b.Label(b.Rect("Label", obj, {0.5f, 0.5f}, {coin ? coinSide * 0.5f : 0.0f, 4.0f},
                                     {size.x - (coin ? coinSide + 24.0f : 16.0f), size.y}),
                              text, kButtonFontSize, p::kWhite);
        if (label) *label = t;
        return obj;
    }

    /// A buy button with its price, greyed while the money does not cover it.
    GameObject* Buy(const char* name, GameObject* parent, glm::vec2 at, const char* operation, int price,
                    ui::Text** label = nullptr) {
        // The price is used twice, as the label's text and as the number in the PriceTag. A price
        // that changes later has to be updated in both, which is why callers can ask for the
        // label.
        GameObject* obj = Action(name, parent, {1, 0.5f}, at, kActionSize, operation, p::kGreen, true,
                                 game::FormatThousands(price), label);
        auto* tag = obj->AddComponent<PriceTag>();
        tag->price = price;
        // Action puts the face on the button object itself and the coin on a child, so this lookup
        // finds the face.
        tag->face = obj->GetComponent<ui::Image>();
        tag->affordableColour = p::kGreen;
        tag->unaffordableColour = p::kSwitchOff;
        return obj;
    }

    /// A plate that is no button: "EQUIPPED", "ON HOOK", "BAIT OUT".
    GameObject* Plate(const char* name, GameObject* parent, glm::vec2 at, Color colour, const char* text) {
        // Goes through Action so a plate has exactly the size and anchor of the button whose place
        // it takes.
        return Action(name, parent, {1, 0.5f}, at, kActionSize, nullptr, colour, false, text);
    }

    /// An item card at `top` (from the top of `parent`) with a picture, a title and two lines.
    GameObject* Card(const std::string& name, GameObject* parent, float top, float height,
                     const Picture* picture, const std::string& title, const std::string& line1,
                     const std::string& line2, ui::Text** titleText = nullptr) {
        // `top` is zero or negative, since y grows upward from the parent's top edge. Callers
        // stack cards by subtracting the height and the gap each time.
        GameObject* card = b.Rect(name.c_str(), parent, {0.5f, 1}, {0.0f, top}, {kCardWidth, height});
        b.Image(card, nullptr, p::kPanelWell)->cornerRadius = kCardCorner;
        // Without a picture the text keeps its column, so cards with and without one still line
        // up.
        if (picture) {
            ui::Image* img =
                b.Image(b.Rect("Picture", card, {0, 0.5f}, kCardPictureAt, kCardPictureSize), picture);
            img->preserveAspect = true;
        }
        // The three lines hang from the card's vertical middle, so they stay centred on taller
        // cards too. The size also picks the style: the last argument is true only for the title's
        // size (37 against 34), so giving both constants one value would style all three lines as
        // titles.
        auto line = [&](const char* n, float y, const std::string& text, float size, Color colour) {
            return b.Text(b.Rect(n, card, {0, 0.5f}, {kCardTextX, y}, kCardTextSize), text, size, colour,
                          ui::TextAnchor::MiddleLeft, size == kCardTitleFontSize);
        };
        ui::Text* t = line("Title", kCardTitleY, title, kCardTitleFontSize, p::kInk);
        line("Line1", kCardLine1Y, line1, kCardLineFontSize, p::kInk);
        line("Line2", kCardLine2Y, line2, kCardLineFontSize, p::kInk);
        if (titleText) *titleText = t;
        return card;
    }

    void Tabs(GameObject* box) {
        // Entry i must open the page that kTabLabels[i] names, and the order must match the pages
        // in BuildStoreScreen. The three tables are tied together only by index.
        static constexpr const char* kOps[StoreManager::kPageCount] = {
            "StoreManager.ActiveItemList", "StoreManager.ActiveHarpoonList", "StoreManager.ActiveShipList",
            "StoreManager.ActiveGoldList"};
        for (int i = 0; i < StoreManager::kPageCount; ++i) {
            // 1.5 is the middle of the indices 0 to 3, so the tabs sit at -360, -120, 120 and 360.
            // Another number of tabs needs another middle.
            const float x = (static_cast<float>(i) - 1.5f) * kTabPitch;
            const std::string name = std::string("Tab") + kTabLabels[i];
            GameObject* tab = b.Rect(name.c_str(), box, {0.5f, 1}, {x, kTabY}, kTabSize);
            b.Button(tab, kOps[i], b.Image(tab, &in.pictures->panel, p::kNavy, true));
            GameObject* highlight = b.Stretch("Selected", tab);
            b.Image(highlight, &in.pictures->panel, p::kGreen);
            // No tab is marked at build time; the store gets the highlights in tab order and so
            // can address them by page index.
            highlight->SetActive(false);
            b.Label(b.Stretch("Label", tab), kTabLabels[i], kTabFontSize, p::kWhite);
            store.categorySelectImgList.push_back(highlight);
        }
    }

    // Stacks the bait cards and puts the guide-line card under them, with one running `top`. With
    // four baits the cards start at 0, -216, -432 and -648 and the guide card at -864; it ends at
    // -1144, inside the 1270-unit page.
    void ItemsPage(GameObject* page) {
        float top = 0.0f;
        for (int i = 0; i < StoreManager::kBaitCount; ++i) {
            // Levels don't start at the loop index: names and operations use the level, while
            // prices and the three lists use i.
            const int level = StoreManager::kFirstBaitLevel + i;
            const std::string lv = std::to_string(level);
            GameObject* card = Card("BaitCard" + lv, page, top, kCardHeight, &in.screens->hook,
                                    "Bait Lv " + lv, "Draws fish up to Lv " + lv, "Goes on the harpoon");
            // The level in stars over the foot of the picture, as the fish book shows it.
            b.Image(b.Rect("LevelBadge", card, {0, 0.5f}, kCardBadgeAt, kCardBadgeSize),
                    &in.screens->levelBadges[static_cast<std::size_t>(level - 1)])
                ->preserveAspect = true;
            const std::string buyOp = "StoreManager.BuyBaitLv" + lv;
            // Each bait has three objects in the same place: the buy button and two plates. They
            // go into three lists at the same index, so one bait's state is switched by showing
            // one entry and hiding the other two.
            store.bait_BuyBtnList.push_back(Buy(("BaitBuy" + lv).c_str(), card, kActionAt, buyOp.c_str(),
                                                StoreManager::kBaitPrices[static_cast<std::size_t>(i)]));
            // Until the store first opens: on sale, the other two states hidden.
            GameObject* on = Plate(("BaitOn" + lv).c_str(), card, kActionAt, p::kBaitOrange, "ON HOOK");
            GameObject* out = Plate(("BaitOut" + lv).c_str(), card, kActionAt, p::kSwitchOff, "BAIT OUT");
            on->SetActive(false);
            out->SetActive(false);
            store.bait_EquippedBtnList.push_back(on);
            store.bait_DeActivateBtnList.push_back(out);
            top -= kCardHeight + kCardGap;
        }
        GameObject* guide = Card("GuideCard", page, top, kGuideCardHeight, &in.shotUi->aimHint,
                                 "Full Guide Line", "Shows the whole shot", "One use per haul-in");
        // This row is anchored to the card's bottom left corner, unlike the title and lines, which
        // are placed from its middle.
        GameObject* uses = b.Rect("GuideUses", guide, {0, 0}, {kCardTextX, 12.0f}, kCardTextSize);
        b.Text(b.Rect("UsesLabel", uses, {0, 0.5f}, {0, 0}, {190.0f, 56.0f}), "Uses left:", kCardLineFontSize,
               p::kInk, ui::TextAnchor::MiddleLeft, true);
        // "0" is only a starting text. The store gets the number's own text object, separate from
        // the "Uses left:" label, so it can rewrite the count alone.
        store.guideCountText =
            b.Text(b.Rect("GuideCountText", uses, {0, 0.5f}, {200.0f, 0}, {200.0f, 56.0f}), "0",
                   kCardTitleFontSize, p::kGoldText, ui::TextAnchor::MiddleLeft, true);
        // The buy button and the switch share the right side: centres at 62 and -66 with 120-unit
        // heights leave 8 units between them, and both fit in the 280-unit card.
        Buy("GuideBuy", guide, kGuideBuyAt, "StoreManager.BuyMaxGuideLine", StoreManager::kGuidePrice);
        // Both switch buttons have the same place and the same operation and differ in caption and
        // colour. The operation carries no on or off, so the direction has to come from the
        // store's own state.
        store.guide_EquipBtn = Action("GuideOn", guide, {1, 0.5f}, kGuideSwitchAt, kActionSize,
                                      "StoreManager.ActiveMaxGuideLine", p::kNavy, false, "TURN ON");
        store.guide_UnequipBtn = Action("GuideOff", guide, {1, 0.5f}, kGuideSwitchAt, kActionSize,
                                        "StoreManager.ActiveMaxGuideLine", p::kBaitOrange, false, "TURN OFF");
    }

    // The upgrade card stays fixed at the top while the harpoon cards move inside a masked
    // viewport below it.
    void HarpoonsPage(GameObject* page) {
        GameObject* upgrade =
            Card("DistanceCard", page, 0.0f, kUpgradeCardHeight, &in.shotUi->knob, "Distance Lv 1",
                 "One unit farther a level", "Up to Lv 50", &store.harpoonDistanceUpgradeText);
        // Card has just filled this pointer, so it can be used at once. The size is raised
        // afterwards because passing another size into Card's title line would lose the title
        // style.
        store.harpoonDistanceUpgradeText->fontSize = kUpgradeLevelFontSize;
        // "Distance Lv 1" and 15 are starting values. The store receives the level text, the price
        // text and, below, the PriceTag, because an upgrade changes all three.
        GameObject* buy = Buy("DistanceUpgradeButton", upgrade, kActionAt,
                              "StoreManager.HarpoonDistanceUpgrade", 15, &store.harpoonDistancePriceText);
        store.harpoonDistancePriceTag = buy->GetComponent<PriceTag>();

        const float listHeight = kHarpoonListHeight;
        GameObject* viewport =
            b.Rect("HarpoonScrollRect", page, {0.5f, 1}, {0.0f, kHarpoonListY}, {kCardWidth, listHeight});
        b.Image(viewport, nullptr, p::kClear, true);  // drags anywhere on the list scroll it
        // Clips the cards to the viewport; without it, scrolled cards would draw over the upgrade
        // card.
        viewport->AddComponent<ui::RectMask2D>();
        auto* scroll = viewport->AddComponent<ui::ScrollRect>();
        // Five cards of 200 plus a gap after each make 1080 units, against a viewport of 1270 -
        // 220 - 24 = 1026. That leaves 54 units to scroll, including the gap under the last card.
        const float contentHeight = StoreManager::kHarpoonCount * (kCardHeight + kCardGap);
        GameObject* content =
            b.Rect("HarpoonContent", viewport, {0.5f, 1}, {0, 0}, {kCardWidth, contentHeight});
        scroll->content = content->GetComponent<ui::RectTransform>();
        scroll->vertical = true;
        scroll->horizontal = false;
        // The store also keeps the content's rectangle, the one the ScrollRect moves.
        store.harpoonContent = scroll->content;

        float top = 0.0f;
        for (int i = 0; i < StoreManager::kHarpoonCount; ++i) {
            const std::string n = TwoDigits(i + 1);
            // The capacities, pictures and names are tables of five, so kHarpoonCount must not go
            // above 5 unless they grow with it.
            const int holds = in.harpoonCapacities[static_cast<std::size_t>(i)];
            GameObject* card = Card("HarpoonCard" + n, content, top, kCardHeight,
                                    in.harpoonPictures[static_cast<std::size_t>(i)], kHarpoonNames[i],
                                    "Holds " + std::to_string(holds) + " fish",
                                    i == 0 ? "Your first harpoon" : "Yours to keep");
            const std::string buyOp = "StoreManager.BuyHarpoon" + n,
                              equipOp = "StoreManager.EquipHarpoon" + n;
            // The first harpoon is never sold, but it still takes a slot so that list index and
            // harpoon index stay equal. Code that walks this list must expect the null at 0.
            store.harpoon_BuyBtnList.push_back(
                i == 0 ? nullptr
                       : Buy(("HarpoonBuy" + n).c_str(), card, kActionAt, buyOp.c_str(),
                             StoreManager::kItemPrices[static_cast<std::size_t>(i)]));
            // Unlike the buy list, the equip and equipped lists have a real entry for the first
            // harpoon, since it can be put back on after another was equipped.
            store.harpoon_EquipBtnList.push_back(Action(("HarpoonEquip" + n).c_str(), card, {1, 0.5f},
                                                        kActionAt, kActionSize, equipOp.c_str(), p::kNavy,
                                                        false, "EQUIP"));
            store.harpoon_EquippedBtnList.push_back(
                Plate(("HarpoonEquipped" + n).c_str(), card, kActionAt, p::kGoldText, "EQUIPPED"));
            top -= kCardHeight + kCardGap;
        }
    }

    // The same three-state cards as the harpoons, placed straight on the page without a
    // ScrollRect: five cards need 5 x 216 - 16 = 1064 of the page's 1270 units.
    void BoatsPage(GameObject* page) {
        float top = 0.0f;
        for (int i = 0; i < StoreManager::kBoatCount; ++i) {
            const std::string n = TwoDigits(i + 1);
            // Adding 0.5 before the cast rounds to the nearest percent, so a float product of
            // 28.9999 shows as 29 and not 28. This holds for rates of zero and up.
            const int bonus = static_cast<int>(StoreManager::SaleBonusRate(i) * 100.0f + 0.5f);
            // The speed is cut, not rounded: 7.9 would read as 7.
            const int speed = static_cast<int>(StoreManager::BoatSpeed(i));
            GameObject* card =
                Card("BoatCard" + n, page, top, kCardHeight, in.boatPictures[static_cast<std::size_t>(i)],
                     kBoatNames[i], "Speed " + std::to_string(speed) + " m/s",
                     bonus > 0 ? "Sale bonus +" + std::to_string(bonus) + " %" : "No sale bonus");
            const std::string buyOp = "StoreManager.BuyBoat" + n, equipOp = "StoreManager.EquipBoat" + n;
            // Null for the first boat, as in the harpoon list. Boats and harpoons read the same
            // kItemPrices table, so a change there reprices both, and entry 0 is not used by
            // either.
            store.boat_BuyBtnList.push_back(
                i == 0 ? nullptr
                       : Buy(("BoatBuy" + n).c_str(), card, kActionAt, buyOp.c_str(),
                             StoreManager::kItemPrices[static_cast<std::size_t>(i)]));
            store.boat_EquipBtnList.push_back(Action(("BoatEquip" + n).c_str(), card, {1, 0.5f}, kActionAt,
                                                     kActionSize, equipOp.c_str(), p::kNavy, false, "EQUIP"));
            store.boat_EquippedBtnList.push_back(
                Plate(("BoatEquipped" + n).c_str(), card, kActionAt, p::kGoldText, "EQUIPPED"));
            top -= kCardHeight + kCardGap;
        }
    }

    void GoldPage(GameObject* page) {
        GameObject* card = b.Rect("GoldCard", page, {0.5f, 1}, {0, 0}, kGoldCardSize);
        b.Image(card, nullptr, p::kPanelWell)->cornerRadius = kCardCorner;
        b.Image(b.Rect("CoinPile", card, {0.5f, 1}, kGoldPileAt, kGoldPileSize), &in.screens->coinPile);
        b.Label(b.Rect("GoldTitle", card, {0.5f, 1}, kGoldTitleAt, kGoldTextSize), "FREE GOLD",
                kTitleFontSize, p::kGoldText);
        // The range comes from the store's constants, so the promise on the card follows any
        // change to them.
        const std::string line = "Watch a short video: " + std::to_string(StoreManager::kFreeGoldMin) +
                                 " to " + std::to_string(StoreManager::kFreeGoldMax) + " coins";
        b.Text(b.Rect("GoldLine", card, {0.5f, 1}, kGoldLineAt, kGoldTextSize), line, kCardLineFontSize,
               p::kInk, ui::TextAnchor::MiddleCenter);
        // Anchored to the card's bottom centre, so its y of 60 counts upward. It has no coin and
        // no PriceTag because nothing is paid.
        Action("FreeGoldButton", card, {0.5f, 0}, kGoldButtonAt, kGoldButtonSize, "StoreManager.FreeGoldBtn",
               p::kGreen, false, "WATCH");
    }
};

// Every operation captures the raw store pointer, so the store must stay alive for as long as any
// of these can be called. A new item needs a line here as well as its card, or its button names an
// operation that this function never registers.
void RegisterOperations(engine::Operations& ops, StoreManager* s) {
    ops.Register("StoreManager.OpenStore", [s] { s->OpenStore(); });
    ops.Register("StoreManager.OpenUpgradeStore", [s] { s->OpenUpgradeStore(); });
    ops.Register("StoreManager.CloseStore", [s] { s->CloseStore(); });
    ops.Register("StoreManager.ActiveItemList", [s] { s->ActiveItemList(); });
    ops.Register("StoreManager.ActiveHarpoonList", [s] { s->ActiveHarpoonList(); });
    ops.Register("StoreManager.ActiveShipList", [s] { s->ActiveShipList(); });
    ops.Register("StoreManager.ActiveGoldList", [s] { s->ActiveGoldList(); });
    // The one operation with an argument. Called without a number it opens the harpoon page; a
    // given number is passed on without a range check here.
    ops.Register("StoreManager.ActiveStoreCategory", [s](std::optional<int> n) {
        s->ActiveStoreCategory(n.value_or(StoreManager::kPageHarpoons));
    });
    ops.Register("StoreManager.BuyBaitLv2", [s] { s->BuyBaitLv2(); });
    ops.Register("StoreManager.BuyBaitLv3", [s] { s->BuyBaitLv3(); });
    ops.Register("StoreManager.BuyBaitLv4", [s] { s->BuyBaitLv4(); });
    ops.Register("StoreManager.BuyBaitLv5", [s] { s->BuyBaitLv5(); });
    ops.Register("StoreManager.BuyMaxGuideLine", [s] { s->BuyMaxGuideLine(); });
    // Buying starts at 02 because the first harpoon has no buy button, while the equip operations
    // below start at 01. The boats follow the same pattern.
    ops.Register("StoreManager.BuyHarpoon02", [s] { s->BuyHarpoon02(); });
    ops.Register("StoreManager.BuyHarpoon03", [s] { s->BuyHarpoon03(); });
    ops.Register("StoreManager.BuyHarpoon04", [s] { s->BuyHarpoon04(); });
    ops.Register("StoreManager.BuyHarpoon05", [s] { s->BuyHarpoon05(); });
    ops.Register("StoreManager.BuyBoat02", [s] { s->BuyBoat02(); });
    ops.Register("StoreManager.BuyBoat03", [s] { s->BuyBoat03(); });
    ops.Register("StoreManager.BuyBoat04", [s] { s->BuyBoat04(); });
    ops.Register("StoreManager.BuyBoat05", [s] { s->BuyBoat05(); });
    ops.Register("StoreManager.HarpoonDistanceUpgrade", [s] { s->HarpoonDistanceUpgrade(); });
    ops.Register("StoreManager.EquipHarpoon01", [s] { s->EquipHarpoon01(); });
    ops.Register("StoreManager.EquipHarpoon02", [s] { s->EquipHarpoon02(); });
    ops.Register("StoreManager.EquipHarpoon03", [s] { s->EquipHarpoon03(); });
    ops.Register("StoreManager.EquipHarpoon04", [s] { s->EquipHarpoon04(); });
    ops.Register("StoreManager.EquipHarpoon05", [s] { s->EquipHarpoon05(); });
    ops.Register("StoreManager.EquipBoat01", [s] { s->EquipBoat01(); });
    ops.Register("StoreManager.EquipBoat02", [s] { s->EquipBoat02(); });
    ops.Register("StoreManager.EquipBoat03", [s] { s->EquipBoat03(); });
    ops.Register("StoreManager.EquipBoat04", [s] { s->EquipBoat04(); });
    ops.Register("StoreManager.EquipBoat05", [s] { s->EquipBoat05(); });
    // Called by both TURN ON and TURN OFF.
    ops.Register("StoreManager.ActiveMaxGuideLine", [s] { s->ActiveMaxGuideLine(); });
    ops.Register("StoreManager.FreeGoldBtn", [s] { s->FreeGoldBtn(); });
    // What the controller calls, for scenario scripts.
    ops.Register("StoreManager.SpendMaxGuideLine", [s] { s->SpendMaxGuideLine(); });
    ops.Register("StoreManager.SaveItem", [s] { s->SaveItem(); });
}

}  // namespace

void BuildStoreScreen(UiBuilder& b, StoreManager& store, const StoreInputs& in) {
    engine::Engine& e = b.scene().engine();
    // Checked before anything is created, so a failed build leaves the store's lists empty and
    // registers no operations. The main interface group and the money line are not checked here
    // because each is optional and tested where it is used.
    if (!in.storePanel || !in.pictures || !in.screens || !in.shotUi) {
        e.log.Error(
            "BuildStoreScreen: the store panel and the pictures are required; the store is not built");
        return;
    }
    Builder s{b, store, in};
    GameObject* panel = in.storePanel;
    b.Image(panel, nullptr, p::kDim, true);  // takes every touch, so nothing under the store reacts
    GameObject* box = b.Rect("StoreBox", panel, {0.5f, 0.5f}, kBoxAt, kBoxSize);
    b.Image(box, &in.pictures->panel, p::kPanelBlue, true);
    b.Label(b.Rect("StoreTitle", box, {0.5f, 1}, kTitleAt, kTitleSize), "STORE", kTitleFontSize, p::kInk);
    GameObject* close = b.Rect("StoreCloseButton", box, {1, 1}, kCloseAt, kCloseSize);
    b.Button(close, "StoreManager.CloseStore", b.Image(close, &in.pictures->close, p::kWhite, true));

    GameObject* money = b.Rect("StoreMoneyBadge", box, {0.5f, 1}, kMoneyBadgeAt, kMoneyBadgeSize);
    b.Image(money, &in.pictures->panel, p::kBadge);
    b.Image(b.Rect("Coin", money, {0, 0.5f}, kMoneyCoinAt, kMoneyCoinSize), &in.pictures->coin);
    if (in.storeMoney) {
        // The main screen made the store's money line; it moves into the badge.
        GameObject* line = in.storeMoney->gameObject();
        // The line arrives with the layout of its old parent, so anchors, pivot, position and size
        // are all set again after the move.
        line->transform()->SetParent(money->transform(), false);
        auto* rt = line->GetComponent<ui::RectTransform>();
        // Anchor and pivot both sit at the right middle, so the text's right edge stays 28 units
        // inside the badge and longer amounts grow to the left. In the 520-unit badge the text
        // area runs from 112 to 492.
        rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(1.0f, 0.5f);
        rt->anchoredPosition = kMoneyTextAt;
        rt->sizeDelta = kMoneyTextSize;
        in.storeMoney->alignment = ui::TextAnchor::MiddleRight;
        in.storeMoney->fontSize = kMoneyFontSize;
    }

    s.Tabs(box);
    GameObject* area = b.Rect("StorePages", box, {0.5f, 1}, kPageAt, kPageSize);
    // The order must follow the store's page constants, because the pages are pushed in this order
    // and looked up by those constants just below.
    static constexpr const char* kPageNames[StoreManager::kPageCount] = {"ItemPage", "HarpoonPage",
                                                                         "BoatPage", "GoldPage"};
    for (const char* name : kPageNames) {
        GameObject* page = b.Stretch(name, area);
        // All pages start hidden, and none is chosen here; opening a page is left to the store's
        // operations.
        page->SetActive(false);
        store.StoreCategoryList.push_back(page);
    }
    s.ItemsPage(store.StoreCategoryList[StoreManager::kPageItems]);
    s.HarpoonsPage(store.StoreCategoryList[StoreManager::kPageHarpoons]);
    s.BoatsPage(store.StoreCategoryList[StoreManager::kPageBoats]);
    s.GoldPage(store.StoreCategoryList[StoreManager::kPageGold]);
    store.storePanel = panel;
    // The store stays closed until an operation opens it.
    panel->SetActive(false);

    // Without the main interface group only this button is missing; the store is still built, and
    // "StoreManager.OpenStore" can be called from elsewhere.
    if (in.uiParents)
        b.IconButton("StoreButton", in.uiParents, {1, 1}, kOpenButtonAt, kOpenButtonSize,
                     "StoreManager.OpenStore", &in.pictures->panel, p::kBadge, &in.pictures->coin, "STORE",
                     kOpenButtonFontSize);
    RegisterOperations(e.operations, &store);
}

}  // namespace scenes
