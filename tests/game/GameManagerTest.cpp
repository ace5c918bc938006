// The hub: start-up from the saved progress, money, haptics, the countdown and the slow motion.

#include <algorithm>
#include <climits>

#include "HubFixture.h"
#include "game/core/NumberFormat.h"
#include "game/hunting/CameraManager.h"

namespace {

using testing_hub::FreshDir;
using testing_hub::Hub;

// Each test gets its own folder, named after the test, so saved progress cannot leak from one test
// to the next. The members are set up before the test body, and hub stays empty until the body
// calls Start. TearDown runs while hub is still alive, as members are destroyed after it.
class GameManagerTest : public ::testing::Test {
protected:
    std::filesystem::path dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    Hub hub;
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(GameManagerTest, FreshInstallationStartsEmptyAndMarksTheFirstRunOnce) {
    hub.Start(dir);
    EXPECT_EQ(GameManager::instance, hub.gm);
    EXPECT_EQ(hub.gm->Money, 0);
    EXPECT_EQ(hub.money->text, "0");
    // The default of -1 is returned only for a missing key, so these checks prove that start-up
    // wrote the values and did not just assume them.
    EXPECT_EQ(hub.engine->prefs.GetInt("CLEAR", -1), 1);
    EXPECT_EQ(hub.engine->prefs.GetInt("SOUND", -1), 1);
    EXPECT_EQ(hub.engine->prefs.GetInt("VIBRATION", -1), 1);
    EXPECT_FLOAT_EQ(hub.gm->nextTACount, 180.0f);
    EXPECT_EQ(hub.engine->time.targetFrameRate, 60);
    EXPECT_TRUE(hub.gm->gameObject()->dontDestroyOnLoad);
    EXPECT_TRUE(hub.engine->log.Contains("first start"));

    hub.gm->GetMoney(700);
    // The first hub is still running here, so 700 can be found only if GetMoney saved it at once,
    // without waiting for a shutdown.
    Hub second;
    second.Start(dir);  // the same store: money comes back, no second first-run report
    EXPECT_EQ(second.gm->Money, 700);
    EXPECT_EQ(second.money->text, "700");
    EXPECT_FALSE(second.engine->log.Contains("first start"));
}

// Every payout and price keeps "MONEY" at or above 0, so a value outside that came from outside
// the game: it is brought back once, with one warning, and saved as shown.
TEST_F(GameManagerTest, SavedMoneyOutOfRangeIsBroughtBackWithOneWarning) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*prepare)(engine::Prefs&);
        int money;
        const char* warningHas;  // nullptr: no warning
    };
    const Case cases[] = {
        {"in range", [](engine::Prefs& p) { p.SetInt("MONEY", 650); }, 650, nullptr},
        {"negative", [](engine::Prefs& p) { p.SetInt("MONEY", -5); }, 0, "\"MONEY\" -5 is below 0"},
        {"lowest", [](engine::Prefs& p) { p.SetInt("MONEY", INT_MIN); }, 0, "is below 0"},
        {"a text", [](engine::Prefs& p) { p.SetString("MONEY", "lots"); }, 0, "holds the text 'lots'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store has to be emptied for each case, or the repaired value of the case before
        // would be read. The Hub is local to the loop body, so the previous engine is already gone
        // when its folder is removed.
        std::filesystem::remove_all(dir);
        Hub run;
        run.Start(dir, c.prepare);
        EXPECT_EQ(run.gm->Money, c.money);
        EXPECT_EQ(run.money->text, game::FormatThousands(c.money));
        // This matters for the text case: the key must now hold an integer, not the old text with
        // a number made up on reading.
        EXPECT_TRUE(run.engine->prefs.HasInt("MONEY"));
        EXPECT_EQ(run.engine->prefs.GetInt("MONEY", -1), c.money);
        const auto& lines = run.engine->log.Lines();
        // Only warnings that name MONEY are counted, so an unrelated warning at start-up does not
        // disturb the exact count.
        const auto warnings = std::count_if(lines.begin(), lines.end(), [](const engine::LogLine& l) {
            return l.level == engine::LogLevel::Warning && l.text.find("MONEY") != std::string::npos;
        });
        EXPECT_EQ(warnings, c.warningHas ? 1 : 0);
        if (c.warningHas) {
            EXPECT_TRUE(run.engine->log.Contains(c.warningHas, engine::LogLevel::Warning));
        }
    }
}

TEST_F(GameManagerTest, SpendMoneyPaysOnlyWhatTheBalanceCovers) {
    hub.Start(dir, [](engine::Prefs& p) { p.SetInt("MONEY", 8900); });
    struct Case {
        int price;
        bool paid;
        int after;
    };
    // The cases share one hub and run in order, each from the balance the last one left. 8901 is
    // refused at 8900, 8900 is paid and leaves 0, 1 is then refused, and a price of 0 is still
    // paid at a balance of 0. Reordering the rows changes the expected results.
    const Case cases[] = {{8901, false, 8900}, {8900, true, 0}, {1, false, 0}, {0, true, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(hub.gm->SpendMoney(c.price), c.paid) << c.price;
        EXPECT_EQ(hub.gm->Money, c.after) << c.price;
        // A refused purchase must leave the store untouched too, so the saved value is compared
        // after both outcomes.
        EXPECT_EQ(hub.engine->prefs.GetInt("MONEY", -1), c.after) << c.price;
        EXPECT_EQ(hub.money->text, game::FormatThousands(c.after));
    }
}

TEST_F(GameManagerTest, MoneyStopsAtThe32BitLimitInsteadOfWrapping) {
    hub.Start(dir, [](engine::Prefs& p) { p.SetInt("MONEY", INT_MAX - 10); });
    // The smallest overflow: the balance is 10 below the limit, so adding 11 would land one past
    // INT_MAX.
    hub.gm->GetMoney(11);
    EXPECT_EQ(hub.gm->Money, INT_MAX);
    // The largest overflow: a full balance plus the largest payout an int can hold.
    hub.gm->GetMoney(INT_MAX);
    EXPECT_EQ(hub.gm->Money, INT_MAX);
    EXPECT_EQ(hub.engine->prefs.GetInt("MONEY", 0), INT_MAX);
    EXPECT_EQ(hub.money->text, "2,147,483,647");
    // A negative price can only come from a programming slip; it must not overflow either.
    EXPECT_TRUE(hub.gm->SpendMoney(-5));
    EXPECT_EQ(hub.gm->Money, INT_MAX);
}

// Only a saved 1 lets a haptic through; 0 and also 2 count as off. With the switch on, powers 0, 1
// and 2 give Light, Medium and Heavy, and the powers tried on either side, -1 and 3, give nothing
// and raise no error.
TEST_F(GameManagerTest, HapticFollowsTheSavedSwitchOnEveryCall) {
    struct Case {
        int savedVibration;
        int power;
        const char* impact;  // nullptr: nothing
    };
    const Case cases[] = {{1, 0, "Light"},  {1, 1, "Medium"}, {1, 2, "Heavy"}, {1, 3, nullptr},
                          {1, -1, nullptr}, {0, 2, nullptr},  {2, 0, nullptr}};
    hub.Start(dir);
    for (const Case& c : cases) {
        hub.engine->prefs.SetInt("VIBRATION", c.savedVibration);
        // The log grows over all cases, so each one is judged by how much it adds, not by the
        // total.
        const size_t before = hub.engine->platform.HapticLog().size();
        hub.gm->Haptic(c.power);
        const auto& log = hub.engine->platform.HapticLog();
        if (!c.impact) {
            EXPECT_EQ(log.size(), before) << c.savedVibration << "/" << c.power;
        } else {
            // This has to be an ASSERT: it leaves the test before back() is called on a list that
            // may be empty.
            ASSERT_EQ(log.size(), before + 1);
            EXPECT_EQ(hub.engine->platform.HapticsJson().back()["impact"], c.impact);
        }
    }
}

TEST_F(GameManagerTest, CountdownRunsOnScaledTimeAndStopsDuringATimeAttack) {
    hub.Start(dir);
    hub.Frames(60);
    // Sixty frames of 1/60 s are one second, so 180 falls to 179. At half speed the next sixty
    // take off only 0.5, which gives 178.5, and the time attack then holds it there. The tolerance
    // covers the rounding of sixty small float steps.
    EXPECT_NEAR(hub.gm->nextTACount, 179.0f, 1e-3);
    hub.engine->time.SetTimeScale(0.5f);
    hub.Frames(60);
    EXPECT_NEAR(hub.gm->nextTACount, 178.5f, 1e-3);
    hub.engine->time.SetTimeScale(1.0f);
    hub.gm->isTimeAttack = true;
    hub.Frames(60);
    EXPECT_NEAR(hub.gm->nextTACount, 178.5f, 1e-3);
}

TEST_F(GameManagerTest, FullScreenAdsWaitForTheOpeningToEndAndForNoTimeAttack) {
    hub.Start(dir);
    hub.Frames(1);
    // With no camera manager set there is no opening to wait for, so a break is allowed from the
    // start.
    EXPECT_TRUE(hub.gm->IsBreakInPlay());
    // A camera rig without cameras ends its opening after the first real half second.
    auto* cameras = hub.engine->scene()->CreateObject("Cameras")->AddComponent<CameraManager>();
    hub.gm->cameraManager = cameras;
    cameras->Initialized();
    hub.Frames(1);
    EXPECT_FALSE(hub.gm->IsBreakInPlay());
    // Forty more frames are about 0.67 s, enough to pass the half second of the opening.
    hub.Frames(40);
    EXPECT_TRUE(hub.gm->IsBreakInPlay());
    hub.gm->isTimeAttack = true;
    EXPECT_FALSE(hub.gm->IsBreakInPlay());
}

TEST_F(GameManagerTest, TargetSlowMotionStacksAndTheFirstToEndRestores) {
    hub.Start(dir);
    engine::Time& t = hub.engine->time;
    hub.gm->ActiveTargetEffetcTimeScale();
    EXPECT_FLOAT_EQ(t.timeScale, 0.3f);
    EXPECT_FLOAT_EQ(t.fixedDeltaTime, 0.006f);
    EXPECT_TRUE(hub.engine->log.Contains("시작"));
    hub.Frames(60);  // one real second, though only 0.3 s of game time
    EXPECT_NEAR(t.time, 0.3, 0.02);
    hub.gm->ActiveTargetEffetcTimeScale();
    EXPECT_NEAR(t.timeScale, 0.09f, 1e-6);
    // 60 + 31 frames are about 1.52 s of real time, just past the end of the first slow motion.
    // The second began at 1 s and has about another second to go.
    hub.Frames(31);  // the first ends at 1.5 s real time
    EXPECT_FLOAT_EQ(t.timeScale, 1.0f);
    EXPECT_FLOAT_EQ(t.fixedDeltaTime, 0.02f);
    EXPECT_TRUE(hub.engine->log.Contains("끝"));
    // This runs to about 2.52 s, past the end of the second slow motion, to show that its late
    // restore leaves normal speed as it is.
    hub.Frames(60);
    EXPECT_FLOAT_EQ(t.timeScale, 1.0f);
}

TEST_F(GameManagerTest, SettingsReadOnlyOneAsOnAndWriteBothBack) {
    hub.Start(dir, [](engine::Prefs& p) {
        p.SetInt("SOUND", 2);
        p.SetInt("VIBRATION", 1);
    });
    EXPECT_FALSE(hub.settings->IsSound());
    // The odd value 2 is not just read as off: start-up also saves it as 0, so the store holds a
    // plain switch value from then on.
    EXPECT_EQ(hub.engine->prefs.GetInt("SOUND", -1), 0);
    EXPECT_FALSE(hub.soundMark->activeSelf());
    EXPECT_TRUE(hub.vibrationMark->activeSelf());
    EXPECT_FLOAT_EQ(hub.sound->EffectAudioSource->volume, 0.0f);
    EXPECT_FLOAT_EQ(hub.sound->BackGroundSource->volume, 0.0f);

    hub.settings->SoundOnOffBtn();
    EXPECT_EQ(hub.engine->prefs.GetInt("SOUND", -1), 1);
    EXPECT_TRUE(hub.soundMark->activeSelf());
    EXPECT_FLOAT_EQ(hub.sound->EffectAudioSource->volume, 1.0f);
    hub.settings->SoundOnOffBtn();
    EXPECT_EQ(hub.engine->prefs.GetInt("SOUND", -1), 0);

    hub.settings->VibrationOnOffbtn();
    EXPECT_EQ(hub.engine->prefs.GetInt("VIBRATION", -1), 0);
    hub.gm->Haptic(0);  // applies at once, without a restart
    EXPECT_TRUE(hub.engine->platform.HapticLog().empty());
}

TEST_F(GameManagerTest, EffectsShareOneChannelAndPlayMutedWhenSoundIsOff) {
    hub.Start(dir);
    hub.sound->PlayHarpoonSound();
    hub.sound->PlayHitSound();
    // The second effect replaces the clip of the first, because both go through the same source.
    EXPECT_EQ(hub.sound->EffectAudioSource->clip, &hub.hit);
    EXPECT_TRUE(hub.sound->EffectAudioSource->isPlaying());
    // A fresh store starts with sound on, so one press turns it off. The effect is still started
    // afterwards and only the volume is 0.
    hub.settings->SoundOnOffBtn();
    hub.sound->PlayHarpoonSound();
    EXPECT_TRUE(hub.sound->EffectAudioSource->isPlaying());
    EXPECT_FLOAT_EQ(hub.sound->EffectAudioSource->volume, 0.0f);
    const nlohmann::json audio = hub.engine->audio.ToJson();
    ASSERT_FALSE(audio.empty());
}

TEST(NumberFormat, GroupsThousandsAndPads) {
    const std::pair<long long, const char*> grouped[] = {{0, "0"},
                                                         {7, "7"},
                                                         {999, "999"},
                                                         {1000, "1,000"},
                                                         {65, "65"},
                                                         {123456, "123,456"},
                                                         {1234567, "1,234,567"},
                                                         {-1234, "-1,234"},
                                                         {2147483647, "2,147,483,647"}};
    // The minus sign takes no part in the grouping: -1234 becomes -1,234. The last row is the
    // largest balance the hub can show.
    for (const auto& [v, s] : grouped) EXPECT_EQ(game::FormatThousands(v), s) << v;
    EXPECT_EQ(game::FormatPadded3(7), "007");
    // Three digits are a minimum width, not a limit: longer numbers are not cut.
    EXPECT_EQ(game::FormatPadded3(1234), "1234");
}

}  // namespace
