// The line as the game drives it: brought home after a shot, its slack settles over the hull into
// one smooth curve, without the wriggle a chain with too little drag left there.

#include <gtest/gtest.h>

#include <algorithm>

#include "HarpoonShotFixture.h"
#include "engine/render/LineRenderer.h"

namespace {

using testing_shot::ShotWorld;

/// Times the drawn line's turn changes direction, counting only turns a player can see (over about
/// 5 degrees between neighbouring drawn pieces): a hanging curve has at most a couple, a zigzag many.
int Reversals(const engine::render::LineRenderer& line) {
    constexpr float kVisibleTurn = 0.087f;  // sin 5 degrees
    int reversals = 0, last = 0;
    const auto& p = line.points;
    for (std::size_t i = 2; i < p.size(); ++i) {
        const glm::vec2 a{p[i - 1] - p[i - 2]}, b{p[i] - p[i - 1]};
        const float la = glm::length(a), lb = glm::length(b);
        if (la < 1e-5f || lb < 1e-5f) continue;
        const float turn = (a.x * b.y - a.y * b.x) / (la * lb);
        const int sign = turn > kVisibleTurn ? 1 : (turn < -kVisibleTurn ? -1 : 0);
        if (sign != 0 && last != 0 && sign != last) ++reversals;
        if (sign != 0) last = sign;
    }
    return reversals;
}

TEST(RopeOnDeck, LineBroughtHomeSettlesWithoutZigzags) {
    ShotWorld w;
    w.Build({}, [](engine::Prefs& p) { p.SetInt("POWER", 20); });
    w.Settle();
    const auto* line = w.shot.ropes[0]->GetComponent<engine::render::LineRenderer>();
    ASSERT_NE(line, nullptr);
    w.Throw({0.0f, 0.0f}, 61);
    w.Seconds(2.0);  // the harpoon hangs some 20 units down
    w.controller->GetHarpoon();
    w.Seconds(0.25);  // home: from here on the slack falls over the hull
    ASSERT_EQ(w.controller->phase(), Controller::Phase::Idle);
    int worst = 0;
    for (int frame = 0; frame < 120; ++frame) {
        w.Frames(1);
        worst = std::max(worst, Reversals(*line));
    }
    // Measured: 14 reversals in the worst frame with the air's drag, 2 in water.
    EXPECT_LE(worst, 3);
}

}  // namespace
