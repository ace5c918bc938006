#pragma once
// A designer curve: keys of (time, value, in-tangent, out-tangent) joined by cubic Hermite segments.
// Used as an ease (time and value both as fractions), so designers can shape a tween by hand.

#include <vector>

namespace engine {

/// A designer curve: keys (time, value, inTangent, outTangent) evaluated as cubic Hermite; used as an ease.
class AnimationCurve {
public:
    struct Key {
        float time;
        float value;
        float inTangent = 0;   ///< slope (value per time unit) arriving at this key
        float outTangent = 0;  ///< slope leaving this key
    };
    /// Keys in ascending time.
    std::vector<Key> keys;

    /// The curve's value at `t`: the first key's value before it, the last key's after it, 0 with no keys.
    float Evaluate(float t) const;

    /// Straight from (0, 0) to (1, 1).
    static AnimationCurve Linear();
    /// From (0, 0) to (1, 1) with flat ends (a smoothstep).
    static AnimationCurve EaseInOut();
};

}  // namespace engine
