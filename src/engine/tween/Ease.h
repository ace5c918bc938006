#pragma once
// The named easing curves a tween can follow: how far along its change a tween is (0 to 1) at a
// given fraction of its duration.

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce
};

/// The eased fraction at `t` (a fraction of the duration, clamped to 0..1). Exactly 0 at 0 and 1 at 1
/// for every ease, so a tween always lands on its end value; Back and Elastic leave 0..1 in between.
float EvaluateEase(Ease ease, float t);

}  // namespace engine
