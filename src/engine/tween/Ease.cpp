/*
 * Forwards to `ease_detail::At`, so callers need not include EaseCurves.h.
 */
#include "engine/tween/Ease.h"

#include "engine/tween/EaseCurves.h"

namespace engine {

float EvaluateEase(Ease ease, float t) {
    return ease_detail::At(ease, t);
}

}  // namespace engine
