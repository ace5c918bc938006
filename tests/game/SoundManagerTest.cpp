// The feedback sounds: each plays on its channel, the sound switch mutes them as it mutes the
// hunting sounds, the coins landing never cut the sale, and a button's click plays once its
// operation has run.

#include <gtest/gtest.h>

#include "HubFixture.h"
#include "engine/ui/Button.h"

using namespace testing_hub;

namespace {

// A tenth of a second of constant signal. The tests tell clips apart by name or address, so the
// sound itself does not matter.
engine::AudioClip Clip(const char* name) {
    return {name, 44100, std::vector<float>(4410, 0.1f)};
}

// Starts a hub in a directory of its own, then gives its sound manager a second channel and one
// distinct clip for each feedback sound.
class SoundManagerTest : public ::testing::Test {
protected:
    // Named after the running test, so tests do not meet each other's files.
    std::filesystem::path dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    Hub hub;
    // The manager is given the addresses of these clips, so they are members that last through the
    // test body, not locals of SetUp.
    engine::AudioClip buy = Clip("Coin"), sale = Clip("Sale"), coins = Clip("CoinLand"),
                      click = Clip("Click"), reel = Clip("Reel"), clear = Clip("TargetClear"),
                      taStart = Clip("TimeAttackStart"), taEnd = Clip("TimeAttackEnd"),
                      splash = Clip("BaitSplash");
    engine::AudioSource* ui = nullptr;

    void SetUp() override {
        // Has to come first, as hub.sound is dereferenced right after it.
        hub.Start(dir);
        SoundManager& s = *hub.sound;
        // A separate source beside EffectAudioSource, so coins and clicks have a channel that
        // events do not use.
        ui = s.gameObject()->AddComponent<engine::AudioSource>();
        s.UiAudioSource = ui;
        s.BuySound = &buy;
        s.SaleSound = &sale;
        s.CoinLandSound = &coins;
        s.ClickSound = &click;
        s.ReelSound = &reel;
        s.TargetClearSound = &clear;
        s.TimeAttackStartSound = &taStart;
        s.TimeAttackEndSound = &taEnd;
        s.BaitSplashSound = &splash;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

struct Case {
    // A lambda without captures converts to a plain function pointer, so the table can stand
    // outside the fixture and take the manager as an argument.
    void (*play)(SoundManager&);
    const char* clip;
    bool second;  // on the second effect channel
};
// The mute test walks this table, so a new effect is covered only once it has a row here.
const Case kEveryEffect[] = {
    {[](SoundManager& s) { s.PlayHarpoonSound(); }, "Harpoon", false},
    {[](SoundManager& s) { s.PlayHitSound(); }, "Hit", false},
    {[](SoundManager& s) { s.PlayBuySound(); }, "Coin", false},
    {[](SoundManager& s) { s.PlaySaleSound(); }, "Sale", false},
    {[](SoundManager& s) { s.PlayReelSound(); }, "Reel", false},
    {[](SoundManager& s) { s.PlayTargetClearSound(); }, "TargetClear", false},
    {[](SoundManager& s) { s.PlayTimeAttackStartSound(); }, "TimeAttackStart", false},
    {[](SoundManager& s) { s.PlayTimeAttackEndSound(); }, "TimeAttackEnd", false},
    {[](SoundManager& s) { s.PlayBaitSplashSound(); }, "BaitSplash", false},
    {[](SoundManager& s) { s.PlayCoinLandSound(); }, "CoinLand", true},
    {[](SoundManager& s) { s.PlayClickSound(); }, "Click", true}};

}  // namespace

TEST_F(SoundManagerTest, SoundSwitchOffMutesEveryEffectAndOnBringsItBack) {
    // The second "on" shows that the volume comes back after a mute.
    const bool switchStates[] = {true, false, true};
    for (bool on : switchStates) {
        // The button toggles, so it is pressed only when the current state differs from the wanted
        // one.
        if (on != hub.settings->IsSound()) hub.settings->SoundOnOffBtn();
        for (const Case& c : kEveryEffect) {
            SCOPED_TRACE(std::string(c.clip) + (on ? " on" : " off"));
            c.play(*hub.sound);
            engine::AudioSource* source = c.second ? ui : hub.sound->EffectAudioSource;
            // Muted through the volume only: the effect still starts, so it lines up with play.
            ASSERT_NE(source->clip, nullptr);
            EXPECT_EQ(source->clip->name, c.clip);
            EXPECT_TRUE(source->isPlaying());
            EXPECT_FLOAT_EQ(source->volume, on ? 1.0f : 0.0f);
            // The newest event must carry the volume too, which shows it was set by the time the
            // clip started.
            EXPECT_FLOAT_EQ(hub.engine->audio.Events().back().volume, on ? 1.0f : 0.0f);
        }
        EXPECT_FLOAT_EQ(hub.sound->BackGroundSource->volume, on ? 1.0f : 0.0f);
    }
}

TEST_F(SoundManagerTest, CoinsAndClicksNeverCutAnEventButEventsCutEachOther) {
    hub.sound->PlaySaleSound();
    hub.sound->PlayCoinLandSound();
    hub.sound->PlayClickSound();
    EXPECT_EQ(hub.sound->EffectAudioSource->clip, &sale);
    EXPECT_TRUE(hub.sound->EffectAudioSource->isPlaying());
    // The click came after the coin on the same source, so it is the one left there.
    EXPECT_EQ(ui->clip, &click);
    // The shared channel keeps the rule of the hunting sounds: the newest event wins.
    hub.sound->PlayTargetClearSound();
    EXPECT_EQ(hub.sound->EffectAudioSource->clip, &clear);
    // The source's clip field and what the engine plays on that channel are checked separately,
    // since one could change without the other.
    EXPECT_EQ(hub.engine->audio.PlayingClip(hub.sound->EffectAudioSource->channel()), &clear);
    EXPECT_EQ(hub.engine->audio.PlayingClip(ui->channel()), &click);
}

TEST_F(SoundManagerTest, EveryButtonClicksAfterItsOperationWhileTheManagerIsEnabled) {
    engine::Scene& scene = *hub.sound->gameObject()->scene();
    hub.engine->operations.Register("SettingManager.SoundOnOffBtn",
                                    [this] { hub.settings->SoundOnOffBtn(); });
    auto* soundSwitch = scene.CreateObject("SoundSwitch")->AddComponent<engine::ui::Button>();
    soundSwitch->operation = "SettingManager.SoundOnOffBtn";
    auto* plain = scene.CreateObject("Plain")->AddComponent<engine::ui::Button>();

    // Counts over the whole event log, so the expected numbers below are running totals.
    auto clicks = [&] {
        int n = 0;
        for (const engine::AudioEvent& e : hub.engine->audio.Events())
            n += e.kind == engine::AudioEvent::Kind::Play && e.clip == "Click";
        return n;
    };
    // Switching sound off clicks at volume 0, switching it on at volume 1: the click follows the switch.
    soundSwitch->OnPointerClick({});
    EXPECT_EQ(clicks(), 1);
    // Sound was on, so this press turns it off. A click played before the operation would give
    // volumes 1 and then 0, the reverse of what is expected here.
    EXPECT_FLOAT_EQ(hub.engine->audio.Events().back().volume, 0.0f);
    soundSwitch->OnPointerClick({});
    EXPECT_FLOAT_EQ(hub.engine->audio.Events().back().volume, 1.0f);
    plain->OnPointerClick({});  // a button bound to nothing still clicks
    EXPECT_EQ(clicks(), 3);

    // A button that cannot be pressed must not click either.
    plain->interactable = false;
    plain->OnPointerClick({});
    EXPECT_EQ(clicks(), 3);
    plain->interactable = true;
    // With the manager's object inactive a press stays silent, though the button itself still
    // works.
    hub.sound->gameObject()->SetActive(false);
    plain->OnPointerClick({});
    EXPECT_EQ(clicks(), 3);
    hub.sound->gameObject()->SetActive(true);
    plain->OnPointerClick({});
    // Exactly one more: a manager that hooked itself up twice on being enabled again would make it
    // 5.
    EXPECT_EQ(clicks(), 4);
}
