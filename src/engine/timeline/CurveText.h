#pragma once
// Curves in a timeline file: keys written as `time:value` or `time:value:inTangent:outTangent`,
// separated by spaces ("0:0 0.5:1 1:0"). A key without tangents takes the slopes of the segments on
// either side of it, so keys without tangents are joined by straight lines: a short curve reads as
// what it draws, and `0:0:0:0 1:1:0:0` gives the eased one.

#include <string>
#include <string_view>

#include "engine/tween/AnimationCurve.h"

namespace engine::timeline {

/// Parses `text` into `curve`. False with a short reason in `error` (and `curve` untouched) when a
/// key is malformed, a number is not finite, the times do not rise strictly, or there is no key.
bool ParseCurve(std::string_view text, AnimationCurve& curve, std::string& error);

}  // namespace engine::timeline
