// What a feedback sound costs when it plays: every effect of the sound manager, and a button's
// click through the event system, on the real clips, once the audio record has filled (before
// that, the record grows to its fixed size). Allocations per play must read 0.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "game/core/SoundManager.h"
#include "scenes/SoundBank.h"

namespace {

// Builds a headless engine with one SoundManager, its three audio sources and a button, warms the
// record up, then times whole passes over the sounds. The allocation counter is read just before
// and just after the timed loop, and the difference is divided by the number of plays.
void BM_PlayEveryEffect(benchmark::State& state) {
    // Declared before the engine, so it is destroyed after it: the component holds plain pointers
    // to these clips, which must stay valid as long as the scene exists.
    const SoundBank bank = MakeSoundBank();
    engine::Engine e(true, 1);
    e.log.SetEcho(false);
    e.audio.Init(true, e.log);
    e.audio.AttachTime(e.time);
    engine::Scene& scene = e.NewScene("bench");
    scene.BeginBuilding();
    engine::GameObject* obj = scene.CreateObject("SoundManager");
    auto* sound = obj->AddComponent<SoundManager>();
    sound->EffectAudioSource =
        scene.CreateObject("EffectAudioSource", obj)->AddComponent<engine::AudioSource>();
    sound->BackGroundSource =
        scene.CreateObject("BackGroundSource", obj)->AddComponent<engine::AudioSource>();
    sound->UiAudioSource = scene.CreateObject("UiAudioSource", obj)->AddComponent<engine::AudioSource>();
    sound->HarpoonSound = &bank.HarpoonSound;
    sound->HitSound = &bank.HitSound;
    sound->ShieldSound = &bank.ShieldSound;
    sound->BuySound = &bank.BuySound;
    sound->SaleSound = &bank.SaleSound;
    sound->CoinLandSound = &bank.CoinLandSound;
    sound->ClickSound = &bank.ClickSound;
    sound->ReelSound = &bank.ReelSound;
    sound->TargetClearSound = &bank.TargetClearSound;
    sound->TimeAttackStartSound = &bank.TimeAttackStartSound;
    sound->TimeAttackEndSound = &bank.TimeAttackEndSound;
    sound->BaitSplashSound = &bank.BaitSplashSound;
    auto* button = scene.CreateObject("Button")->AddComponent<engine::ui::Button>();
    scene.FinishBuilding();

    // Eleven effects, called through member pointers. The click is not among them because it is
    // reached through the button. An effect added here also needs its clip assigned above.
    constexpr void (SoundManager::*kEffects[])() = {&SoundManager::PlayHarpoonSound,
                                                    &SoundManager::PlayHitSound,
                                                    &SoundManager::PlayShieldSound,
                                                    &SoundManager::PlayBuySound,
                                                    &SoundManager::PlaySaleSound,
                                                    &SoundManager::PlayCoinLandSound,
                                                    &SoundManager::PlayReelSound,
                                                    &SoundManager::PlayTargetClearSound,
                                                    &SoundManager::PlayTimeAttackStartSound,
                                                    &SoundManager::PlayTimeAttackEndSound,
                                                    &SoundManager::PlayBaitSplashSound};
    const engine::ui::PointerEventData click{};
    // One pass is twelve plays: the eleven in the table, then the click.
    auto playAll = [&] {
        for (auto play : kEffects) (sound->*play)();
        button->OnPointerClick(click);
    };
    // Fills the record's ring, whose slots then keep their storage.
    for (std::size_t i = 0; i < engine::AudioSystem::kMaxEvents; ++i) playAll();

    // Read only after the warm-up, so that building the scene and growing the record stay out of
    // the count.
    const long long before = bench::Allocations();
    long long plays = 0;
    for (auto _ : state) {
        playAll();
        // Follows the table's size, with one added for the click: 100 passes count as 1200 plays.
        plays += static_cast<long long>(std::size(kEffects)) + 1;
    }
    // The right side is evaluated first, so the map entry made for this counter is not counted.
    // The division is in floating point, so even 3 allocations in 1200 plays show as 0.0025 and
    // not as 0.
    state.counters["allocs/play"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(plays);
    state.counters["plays"] = static_cast<double>(plays);
}
BENCHMARK(BM_PlayEveryEffect);

}  // namespace

BENCHMARK_MAIN();
