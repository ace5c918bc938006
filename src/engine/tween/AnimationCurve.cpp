/*
 * Evaluates a keyed curve by finding the two keys around `t` and blending their values and slopes
 * with the Hermite weights. `EaseInOut` at 0.25 gives 0.15625, as only `h01` counts there.
 */
#include "engine/tween/AnimationCurve.h"

namespace engine {

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (!(t > keys.front().time)) return keys.front().value;  // NaN lands here too
    if (t >= keys.back().time) return keys.back().value;
    // Stops at the first key later than `t`. Where two inner keys share a time, the later one
    // starts the segment, which makes a step.
    std::size_t i = 1;
    while (i + 1 < keys.size() && keys[i].time <= t) ++i;
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    const float span = b.time - a.time;
    if (!(span > 0.0f)) return b.value;
    const float s = (t - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so they scale with the segment's length.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

AnimationCurve AnimationCurve::Linear() {
    return AnimationCurve{{{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}}};
}

AnimationCurve AnimationCurve::EaseInOut() {
    return AnimationCurve{{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}};
}

}  // namespace engine
