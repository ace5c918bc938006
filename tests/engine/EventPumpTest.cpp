#include "engine/platform/EventPump.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Key.h"

namespace {

TEST(Keys, DeviceNamesGiveTheEngineCodes) {
    struct Case {
        const char* name;
        engine::Key key;
    };
    const Case cases[] = {
        {"A", engine::Key::A},           {"g", engine::Key::G},        {"Space", engine::Key::Space},
        {"Return", engine::Key::Return}, {"Left", engine::Key::Left},  {"7", engine::Key::Digit7},
        {"F5", engine::Key::F5},         {"Home", engine::Key::Other}, {"Nope", engine::Key::Unknown},
        {"", engine::Key::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::KeyFromName(c.name), c.key) << c.name;
    EXPECT_EQ(engine::KeyFromName(std::string(200, 'A')), engine::Key::Unknown);
}

// The pump turns device events into the engine's: a key press in the engine's code, and the
// window's close as the end of the run.
TEST(EventPumpTest, KeysReachTheEventSystemAndQuitEndsTheRun) {
    engine::EventPump pump;
    std::string error;
    ASSERT_TRUE(pump.Start(/*headless=*/true, error)) << error;
    engine::Engine e;
    e.NewScene("pump");

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_g;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    EXPECT_TRUE(pump.Pump(e.events, nullptr));
    e.RunFrame(1.0 / 60.0);
    EXPECT_TRUE(e.events.KeyPressedThisFrame(engine::Key::G));

    key.key.repeat = 1;  // a held key repeats: not a new press
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_FALSE(pump.Pump(e.events, nullptr));
    e.RunFrame(1.0 / 60.0);
    EXPECT_FALSE(e.events.KeyPressedThisFrame(engine::Key::G));
}

// Focus and the background, from the device's own events or injected ones, decide the pause; a
// lost focus and the background overlap (the game runs only when it has focus and is in front).
TEST(EventPumpTest, FocusAndTheBackgroundPauseTheApp) {
    engine::EventPump pump;
    std::string error;
    ASSERT_TRUE(pump.Start(/*headless=*/true, error)) << error;
    engine::Engine e;
    e.NewScene("pump");
    using L = engine::EventPump::Lifecycle;
    auto deviceEvent = [](Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event ev{};
        ev.type = type;
        ev.window.event = windowEvent;
        SDL_PushEvent(&ev);
    };
    EXPECT_FALSE(pump.paused());
    pump.Inject(L::FocusLost);
    EXPECT_FALSE(pump.paused()) << "taken by the next pump, as device events are";
    ASSERT_TRUE(pump.Pump(e.events, nullptr));
    EXPECT_TRUE(pump.paused());
    deviceEvent(SDL_APP_WILLENTERBACKGROUND);
    pump.Inject(L::FocusGained);
    ASSERT_TRUE(pump.Pump(e.events, nullptr));
    EXPECT_TRUE(pump.focused());
    EXPECT_TRUE(pump.paused()) << "focused, but in the background";
    deviceEvent(SDL_APP_DIDENTERFOREGROUND);
    deviceEvent(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(pump.Wait(e.events, nullptr, 0.5));
    EXPECT_FALSE(pump.inBackground());
    EXPECT_TRUE(pump.paused());
    deviceEvent(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(pump.Wait(e.events, nullptr, 0.5));
    EXPECT_FALSE(pump.paused());
}

// A held device clock stands still, and the span it was held never counts afterwards.
TEST(EventPumpTest, AHeldClockLosesTheHeldSpan) {
    engine::SystemClock clock;
    clock.Hold(true);
    const double held = clock.Now();
    engine::EventPump::Sleep(0.05);
    EXPECT_DOUBLE_EQ(clock.Now(), held);
    clock.Hold(false);
    EXPECT_LT(clock.Now() - held, 0.02);
    engine::EventPump::Sleep(0.02);
    EXPECT_GE(clock.Now() - held, 0.015);
}

}  // namespace
