#pragma once
// The hub of the game scene. Every component finds every other through GameManager::instance; the
// hub runs the start-up sequence in its fixed order, counts down to the next time attack, keeps the
// money, hangs bait on the harpoon, drives haptics and plays the slow motion of a target catch.

#include <cstdint>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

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
    void FirstRunReport();
    engine::Routine SendFirstRunReport();

    std::vector<engine::GameObject*> BaitList;
    int taMoney = 0;
    int taLimitFishCount = 0;
    std::vector<engine::GameObject*> TAFishImgList;
};
