#pragma once
// The hub of the game scene. Every component finds every other through GameManager::instance; the
// hub runs the start-up sequence in its fixed order, counts down to the next time attack, keeps the
// money, hangs bait on the harpoon, drives haptics and plays the slow motion of a target catch.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class CameraManager;
class Player;
class Harpoon;
class Controller;
class OP;
class UiManager;
class SoundManager;
class StoreManager;
class BookManager;
class GoogleSheetManager;
class SettingManager;

class GameManager : public engine::Cloneable<GameManager> {
public:
    static GameManager* instance;  ///< set when the hub is created, before any initialiser runs

    // References, all set by the scene (those of managers that are not part of the game yet stay null).
    CameraManager* cameraManager = nullptr;
    ::Player* playerClass = nullptr;
    Harpoon* harpoon = nullptr;
    Controller* controller = nullptr;
    OP* Op = nullptr;
    UiManager* uiManager = nullptr;
    SoundManager* soundManager = nullptr;
    StoreManager* storeManager = nullptr;
    BookManager* bookManager = nullptr;
    GoogleSheetManager* googleSheetManager = nullptr;
    SettingManager* settingManager = nullptr;
    engine::GameObject* Player = nullptr;  ///< the boat-and-player object

    std::int32_t Money = 0;
    /// The money ledger since the scene started: every amount GetMoney was asked to add, every
    /// amount SpendMoney took, and the payouts asked with a negative amount. Long-running checks
    /// compare Money with it; it is neither saved nor dumped.
    std::int64_t ledgerPaidIn = 0;
    std::int64_t ledgerSpent = 0;
    int ledgerNegativePayouts = 0;
    bool IsBait = false;
    bool isTimeAttack = false;
    float nextTACount = 30.0f;  ///< seconds to the next time attack; 180 after start-up
    float TACount = 0.0f;       ///< seconds left in a running time attack

    // The time-attack screen (scene-set).
    engine::ui::Text* TACountText = nullptr;            ///< whole seconds left
    engine::ui::Image* TAGauge = nullptr;               ///< filled image: the share of time left, 1 to 0
    engine::GameObject* TAPanel = nullptr;              ///< shown while a time attack runs
    engine::GameObject* TARewardPanel = nullptr;        ///< offers the purse, plain or doubled
    engine::GameObject* TAParents = nullptr;            ///< holds the struck fish's pictures; lays them out
    engine::ui::Text* TAFishCountText = nullptr;        ///< "count / limit"
    engine::ui::Text* TARewardFishCountText = nullptr;  ///< the reward panel's copy of it
    engine::ui::Text* TAGetMoneyBtnText = nullptr;      ///< the plain button's amount: the purse
    engine::ui::Text* TAADBtnText = nullptr;            ///< the video button's amount: twice the purse

    // The live fish in the sea per level (kept by spawning).
    int currentFishLv1Count = 0;
    int currentFishLv2Count = 0;
    int currentFishLv3Count = 0;
    int currentFishLv4Count = 0;
    int currentFishLv5Count = 0;
    int currentFishLv6Count = 0;

    static constexpr float kFirstTimeAttackDelay = 180.0f;
    static constexpr float kNextTimeAttackDelay = 300.0f;
    static constexpr float kTargetSlowMotionFactor = 0.3f;
    static constexpr float kTargetSlowMotionSeconds = 1.5f;  ///< real time
    static constexpr float kNormalFixedDeltaTime = 0.02f;
    /// Real seconds the first-start report waits for analytics before it is dropped.
    static constexpr double kFirstRunReportWaitSeconds = 10.0;
    static constexpr float kTimeAttackSeconds = 60.0f;        ///< the clock, scaled time
    static constexpr float kTimeAttackOpeningSeconds = 2.0f;  ///< real time before the clock starts
    static constexpr int kTimeAttackFishLimit = 50;           ///< strikes that end a time attack early

    ~GameManager() override;
    const char* TypeName() const override { return "GameManager"; }
    void Fields(engine::FieldVisitor& v) override;

    /// Adds to the money, saves it and refreshes the money display. The sum stops at the 32-bit
    /// limits instead of overflowing.
    void GetMoney(int money);
    /// Pays `money` when the balance covers it (true) or changes nothing (false); refreshes the
    /// display either way.
    bool SpendMoney(int money);
    /// 0 light, 1 medium, 2 heavy impact, when the saved vibration switch is on; anything else does nothing.
    void Haptic(int power);
    /// True at a break in play: not in the opening, no aim, no harpoon out and no time attack.
    /// Full-screen ads wait for one.
    bool IsBreakInPlay() const;
    /// Launches the target-catch slow motion on the hub.
    void ActiveTargetEffetcTimeScale();
    engine::Routine TargetEffect();

    // Fish spawning and respawn (GameManagerSpawning.cpp).
    /// The first population of the sea: the tutorial fish, then each level in its band.
    void CreateFish();
    /// Nine easy fish of the first three level-1 species near the boat's starting place.
    void TutorialFish();
    /// Tops every level up to its cap, waits 100 s of real time and starts itself again.
    engine::Routine Respawn();
    /// Adds `count` to the live counter of level `lv` (1..6); any other level is ignored.
    void CurrentFishCount(int lv, int count);

    // The time attack (GameManagerTimeAttack.cpp).
    /// Opens the panel, waits 2 s of real time, runs the 60 s clock (scaled time) until it is used
    /// up or 50 fish are struck, then offers the purse on the reward panel and restarts the
    /// countdown at 300 s.
    engine::Routine TimeAttackStart();
    /// A struck fish of species `fishNum` worth `price`: its picture joins the panel and its price
    /// the purse. Does nothing outside a time attack. The limit is not tested here: every fish of
    /// the last frame is shown and paid.
    void AddTAFishImg(int fishNum, int price);
    /// Gives the collected pictures back to the pool, last first, and empties the purse.
    void ResetTAFishImg();
    /// The reward panel's plain button: pays the purse and closes the panel.
    void TAGetMoneyBtn();
    /// The reward panel's video button: shows a rewarded video whose reward pays twice the purse.
    /// Without a ready video nothing is paid and the panel stays open.
    void TAADBtn();
    /// The video's reward: pays twice the purse and closes the panel.
    void TAReward();
    /// The reward panel is open and its purse not yet paid.
    bool taRewardOpen() const { return taRewardOpen_; }
    /// The `timeAttack` member of the state dump.
    nlohmann::json TimeAttackJson() const;

    // Bait on the harpoon (GameManagerBait.cpp).
    /// Hangs a bait of level `baitLv` on the equipped harpoon's equip point and marks a bait as out:
    /// levels 3, 4 and 5 take their own look, every other level the level-2 one, and the bait keeps
    /// the level passed. Does not test IsBait. Without a pool, a harpoon or an idle bait nothing
    /// changes (error line).
    void EquipBait(int baitLv);
    /// Moves the bait that is out onto `parents` (a newly equipped harpoon's equip point), at its
    /// world position. No bait listed or a null parent: nothing happens.
    void EquipChange(engine::Transform* parents);
    /// Forgets the bait that was let go; it belongs to itself until it goes back to the pool.
    void BaitClear();

    const std::vector<engine::GameObject*>& baitList() const { return BaitList; }

protected:
    void Awake() override;
    void Update() override;

private:
    void RunStartUp();
    /// Saved "MONEY" brought into 0..2147483647 (a text reads as 0), with one warning when it was not.
    int LoadMoney();
    void FirstRunReport();
    engine::Routine SendFirstRunReport();
    /// Whether a countdown that has run out may start the time attack now (book and store closed).
    bool TimeAttackMayStart() const;
    void SetTAFishCountText();
    /// Pays `amount` once per opening of the reward panel and closes it.
    void PayTimeAttack(int amount);

    std::vector<engine::GameObject*> BaitList;
    int taMoney = 0;
    int taLimitFishCount = 0;
    std::vector<engine::GameObject*> TAFishImgList;
    // Each payout closes the reward panel and counts here; a video reward is paid only while the
    // count is still the one it was shown under, so a late reward never pays a second time.
    bool taRewardOpen_ = false;
    int taPayouts_ = 0;
};
