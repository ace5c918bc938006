#pragma once
// The in-game screens outside the store and the fish book: the money display, the main interface
// group and the boat-movement touch area that go away while the player aims, the catch panel that
// lists the fish brought back and sells them or turns them into bait, the target pictures and the
// target-clear reward, the money-received pop-up and the distance meter. It also holds the species
// pictures every other screen shows.
//
// The catch panel and the target-clear panel close through tweens; their completion steps pay,
// hang the bait and advance the target, each at most once per opening of its panel.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
namespace render {
class Picture;
}
namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

class UiManager : public engine::Cloneable<UiManager> {
public:
    /// Pictures a catch panel can hold at once: the largest catch bag.
    static constexpr int kMaxCatchPictures = 10;
    /// From this many pictures on, the catch panel's content grows and scrolls.
    static constexpr int kScrollFromPictures = 4;
    /// The catch panel's content size while it holds fewer pictures, reference units.
    static constexpr float kFixedContentWidth = 1000.0f;
    static constexpr float kFixedContentHeight = 300.0f;
    /// The target reward: this many times the target species' price.
    static constexpr int kTargetRewardFactor = 9;
    /// Stars on the target-clear panel.
    static constexpr int kTargetStars = 5;
    /// From this target number on (outside a time attack) a sale may show an interstitial.
    static constexpr int kInterstitialFromTarget = 3;

    // Scene-set, in the order the screens list them.
    engine::GameObject* uiParents = nullptr;              ///< main interface group; active = ready for input
    engine::GameObject* getFishPanel_Back = nullptr;      ///< backdrop of the catch panel
    engine::GameObject* getFishPanel = nullptr;           ///< the catch panel box, scaled in and out
    engine::ui::Text* getFishMoneySumText = nullptr;      ///< sale value line of the catch panel
    engine::GameObject* movePanel = nullptr;              ///< touch area for boat movement
    engine::GameObject* TargetClearPanel_Back = nullptr;  ///< the target-clear panel
    engine::ui::Text* targetMoneyText = nullptr;          ///< its reward line
    engine::ui::Image* targetFishClearImg = nullptr;      ///< target picture on the target-clear panel
    engine::ui::Image* targetFishMainImg = nullptr;       ///< target picture on the main screen
    engine::ui::Image* inGameTargetImg = nullptr;         ///< target picture shown while aiming
    engine::GameObject* ingameTarget = nullptr;           ///< holder of the aiming-time target picture
    /// Content of the catch panel's scroll view: caught-fish pictures are parented to it. Carries a
    /// RectTransform, a layout group and a ContentSizeFitter.
    engine::GameObject* getFishScrollView = nullptr;
    /// Caught-fish pictures on the catch panel now, taken from the pool (filled at run time).
    std::vector<engine::GameObject*> getFishImgList;
    /// One picture per species, by species number (FishNum); its length is the number of species.
    std::vector<const engine::render::Picture*> FishImgList;
    engine::ui::Text* currentMeterText = nullptr;  ///< the distance meter ("12m")
    engine::ui::Text* MoneyText = nullptr;         ///< money on the main screen
    engine::ui::Text* StoreMoneyText = nullptr;    ///< money in the store
    /// The five level stars of the target-clear panel, index 0 first.
    std::vector<engine::GameObject*> targetStarList;
    engine::GameObject* getMoneyPanel = nullptr;  ///< money-received pop-up
    engine::ui::Text* getMoneyText = nullptr;     ///< its amount line

    // Feedback around the screens above (scene-set; each may be left unset).
    /// The reward lines of the target badges (main screen and aiming view): what the target pays.
    std::vector<engine::ui::Text*> targetRewardTextList;
    /// The level badges of the target badges, beside their fish pictures.
    std::vector<engine::ui::Image*> targetLevelBadgeList;
    /// One badge per fish level (stars on the level's colour), level 1 first: a level is never told
    /// by colour alone.
    std::vector<const engine::render::Picture*> LevelBadgeList;
    /// Coins that fly from the catch panel's sale line to the money badge on a sale (hidden, pooled).
    std::vector<engine::GameObject*> saleCoinList;
    engine::ui::RectTransform* saleCoinFrom = nullptr;  ///< where they leave: the sale line's coin
    engine::ui::RectTransform* saleCoinTo = nullptr;    ///< where they land: the money badge's coin

    /// Real seconds the money badge takes to count to a new balance after a sale or a purchase.
    static constexpr float kMoneyCountSeconds = 0.25f;
    /// Scaled seconds one sale coin flies, and the gap between two coins leaving.
    static constexpr float kSaleCoinSeconds = 0.3f;
    static constexpr float kSaleCoinStagger = 0.03f;
    /// Reference units between neighbouring coins as they leave.
    static constexpr float kSaleCoinFan = 40.0f;

    /// Start-up (after the player): the distance meter and the target pictures.
    void Initialized();
    /// Writes the money with thousands grouped into both money texts and saves "MONEY". While the
    /// money badge is counting it keeps counting, towards the new balance.
    void SetMoneyText();
    /// Shows `from` on the money badge and counts it to the current money over kMoneyCountSeconds
    /// (real time). The money and the saved "MONEY" are already the new balance; only the text runs.
    void CountMoneyFrom(std::int64_t from);
    /// What the money badge shows now (the money itself unless it is counting).
    std::int64_t shownMoney() const { return shownMoney_; }
    bool moneyCounting() const { return counting_; }
    /// Switches the main interface group off / on (off while aiming, moving the boat, opening).
    void UIALLOFF();
    void UIALLON();
    /// Switches the boat-movement touch area off / on.
    void MovePanelOFF();
    void MovePanelON();
    /// Whether the main interface group is up; no aim starts while it is not.
    bool IsLoadReady() const;
    /// Shows / hides the target picture of the aiming view.
    void IngameTargetImgOn();
    void IngameTargetImgOff();
    /// The boat's x position truncated toward zero, then "m".
    void MeterText();
    /// Shows the player's current target species on all three target pictures, and on the badges'
    /// reward lines what clearing it pays. A target number outside FishImgList leaves the pictures
    /// as they are (warning).
    void TargetImageSetting();

    /// Adds the picture of species `fishNum` to the catch panel, with the fish's name and value
    /// under it and the target mark when it is the target species. With no idle picture in the pool
    /// nothing is added; an unknown species shows an empty frame (warning).
    void AddGetFishImg(int fishNum);
    /// Below kScrollFromPictures pictures the content is the fixed 1000 x 300 at (0, 0); from
    /// there on it grows with its pictures and scrolls.
    void GetFishScrollViewSetting();
    /// Gives every caught-fish picture back to the pool, in order, and empties the list.
    void ResetGetFishImg();
    /// Opens the catch panel with the sale value, and the boat bonus when the boat gives one.
    void ActiveGetFishPanel();
    /// The catch panel's sell button: closes the panel, then pays the target reward (if any), the
    /// sale value and the boat bonus. Ignored while the panel is not open.
    void SellBtn();
    /// The catch panel's bait button: closes the panel, then pays the target reward (if any) and
    /// hangs a bait of the catch's highest level on the harpoon. The catch is not sold: its sale
    /// value is dropped. Ignored while the panel is not open.
    void BaitBtn();
    /// Pays 9 x the target's price and opens the target-clear panel, when the catch held the target.
    void ActiveTargetClearPanel();
    /// Closes the target-clear panel and advances the target (after the last species back to 0).
    /// Ignored while the panel is not open.
    void TargetFishClearOkBtn();
    /// The target reward for species `num`: kTargetRewardFactor x its price (saturating; 0 and an
    /// error line without such a row).
    int TargetReward(int num) const;

    /// Opens the money-received pop-up with `price` as a plain integer.
    void ShowGetMoney(int price);
    /// Closes the money-received pop-up.
    void ExitGetMoeny();

    /// The boat bonus on a sale value `sum`: sum x the equipped boat's rate, in single precision,
    /// truncated toward zero (0 for boat 0, or without a store).
    static int SaleBonus(int sum, int boatNum);
    /// True between ActiveGetFishPanel and the sell or bait press that closes it.
    bool getFishPanelOpen() const { return panelOpen_; }

    const char* TypeName() const override { return "UiManager"; }
    void Fields(engine::FieldVisitor& v) override;

protected:
    /// Steps the money badge's count.
    void Update() override;

private:
    /// Sends the sale coins from saleCoinFrom to saleCoinTo.
    void FlySaleCoins();
    void ShowMoney(std::int64_t value);
    /// Scales the catch panel out; `then` runs when it is gone.
    void CloseGetFishPanel(void (UiManager::*then)());
    void SaleComplete();
    void BaitComplete();
    /// The interstitial rule shared by the sale, the bait and the target-clear OK.
    void CheckInterstitial(int targetNum);
    int CurrentBoatNum() const;
    /// The catalogue price of species `num` (0 and an error line when there is no such row).
    int PriceOf(int num) const;
    /// Whether `picture` is one of the species pictures: its species number, or -1.
    int SpeciesOfPicture(const engine::render::Picture* picture) const;

    bool panelOpen_ = false;
    std::int64_t shownMoney_ = 0;  ///< the value on MoneyText
    std::int64_t countFrom_ = 0;   ///< where the running count started
    float countElapsed_ = 0.0f;    ///< real seconds into it
    bool counting_ = false;
};
