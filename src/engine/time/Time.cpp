/*
 * Turns SDL's performance counter into seconds that stand still during a hold, and each frame's
 * real duration into scaled time and a number of fixed steps.
 */
#include "engine/time/Time.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

SystemClock::SystemClock()
    : start_(SDL_GetPerformanceCounter()), frequency_(static_cast<double>(SDL_GetPerformanceFrequency())) {}

double SystemClock::Now() {
    const std::uint64_t now = heldAt_ != 0 ? heldAt_ : SDL_GetPerformanceCounter();
    return static_cast<double>(now - start_) / frequency_;
}

void SystemClock::Hold(bool held) {
    if (held == (heldAt_ != 0)) return;
    if (held) {
        // At least 1, because 0 in heldAt_ means not held.
        heldAt_ = std::max<std::uint64_t>(SDL_GetPerformanceCounter(), 1);
    } else {
        // Shifts the start by the held span, so Now() resumes without a jump: start 100, held at
        // 500, released at 800 gives start 400, and 800 - 400 equals 500 - 100.
        start_ += SDL_GetPerformanceCounter() - heldAt_;
        heldAt_ = 0;
    }
}

int Time::BeginFrame(double realSeconds, double clockNow) {
    const float real = std::clamp(static_cast<float>(realSeconds), 0.0f, kMaximumDeltaTime);
    unscaledDeltaTime = real;
    deltaTime = real * timeScale;
    unscaledTime += real;
    time += deltaTime;
    realtimeSinceStartup = clockNow;
    ++frameCount;

    fixedAccumulator += deltaTime;
    int steps = 0;
    // A small tolerance so that 1/60 s frames and a 0.02 s step do not drift by rounding.
    while (fixedAccumulator + 1e-7 >= fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator -= fixedDeltaTime;
        ++steps;
    }
    // Drops the backlog at the cap; otherwise the remainder carries into the next frame.
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator = 0.0;
    return steps;
}

}  // namespace engine
