#pragma once
// The pictures of the game screens that go with the catch: the catch panel's buttons, the target
// badge, the target-clear panel's stars and rays, the money pop-up's coin pile, and the level badges
// any screen puts beside a fish or a bait. Drawn once when the scene is built; panels and the coin
// come from the scene's own pictures (SceneArt.h).

#include <array>
#include <memory>

#include "engine/render/Picture.h"

namespace scenes::art {

/// Fish levels, 1..6.
inline constexpr int kLevelBadgeCount = 6;

struct ScreensPictures {
    engine::render::Picture star;      ///< a gold five-point star: one level of the target
    engine::render::Picture starSlot;  ///< the dim star a level the target lacks leaves behind
    engine::render::Picture rays;      ///< soft rays behind the cleared target's picture
    engine::render::Picture coinPile;  ///< three stacked coins: the sell button and the money pop-up
    engine::render::Picture hook;      ///< a hook with a bait on it: the bait button
    engine::render::Picture bullseye;  ///< the target badge's mark
    /// A fish level told by shape as well as by colour: `levelBadges[level - 1]`, see MakeLevelBadge.
    std::array<engine::render::Picture, kLevelBadgeCount> levelBadges;
};

/// A fish's level (1..6, clamped) as a badge: a rounded plate in the sea's colour at that level's
/// depth holding one star per level, so the level reads from the count of stars alone. 64 px tall,
/// 40 px wider for each star (show it with preserveAspect); named "levelBadge<level>".
engine::render::Picture MakeLevelBadge(int level);

/// Draws every picture (a few milliseconds, once per scene).
std::unique_ptr<ScreensPictures> MakeScreensPictures();

}  // namespace scenes::art
