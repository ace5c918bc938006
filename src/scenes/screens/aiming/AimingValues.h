#pragma once
// The aiming controls' values, in reference units of the 1080 x 1920 canvas (origin bottom-left).

#include <glm/glm.hpp>

#include "engine/render/Color.h"

namespace scenes::aiming {

/// The aiming area: the whole width above the boat-movement strip (which ends at 520), up to where
/// the top row of the screens begins.
inline constexpr glm::vec2 kAimAreaMin{0.0f, 520.0f};
inline constexpr glm::vec2 kAimAreaSize{1080.0f, 980.0f};
/// The pad: its centre is the drag's reference point. 520 wide gives a knob travel of 208, past the
/// 150 that the full 30 degrees need.
inline constexpr glm::vec2 kPadCentre{540.0f, 700.0f};
inline constexpr glm::vec2 kPadSize{520.0f, 150.0f};
inline constexpr glm::vec2 kKnobSize{150.0f, 150.0f};
/// The cancel mark just above the height where a release stops firing (pad + 200); grey until a
/// drag reaches it.
inline constexpr glm::vec2 kCancelAt{540.0f, 990.0f};
inline constexpr glm::vec2 kCancelSize{110.0f, 110.0f};
inline constexpr engine::render::Color kCancelIdle{0.5f, 0.5f, 0.5f, 1.0f};
/// The retrieve button at the bottom centre, under the thumb; 240 is well above 48 dp.
inline constexpr glm::vec2 kReelAt{540.0f, 330.0f};
inline constexpr glm::vec2 kReelSize{240.0f, 240.0f};
/// The bait note over the boat-movement strip's top edge, on a dark rounded band.
inline constexpr glm::vec2 kBaitNoteAt{540.0f, 520.0f};
inline constexpr glm::vec2 kBaitNoteSize{920.0f, 100.0f};
inline constexpr engine::render::Color kBaitNoteBack{0.02f, 0.08f, 0.16f, 0.55f};
inline constexpr float kBaitNoteCorner = 40.0f;
inline constexpr float kBaitNoteFontSize = 48.0f;
inline constexpr const char* kBaitNote = "Tap the reel to let the bait go";
/// The bag ("1 / 2", "FULL") just above the retrieve button, on the bait note's place (a bait shot
/// shows no bag), under the pad.
inline constexpr glm::vec2 kBagAt{540.0f, 510.0f};
inline constexpr glm::vec2 kBagSize{300.0f, 96.0f};
inline constexpr float kBagCorner = 48.0f;
inline constexpr float kBagFontSize = 56.0f;
inline constexpr engine::render::Color kBagBack{0.02f, 0.08f, 0.16f, 0.7f};
/// Where to aim from: a ring on the pad with its label under it.
inline constexpr glm::vec2 kHintSize{200.0f, 200.0f};
inline constexpr float kHintLabelY = -30.0f;  ///< the label's centre, from the ring's bottom
inline constexpr glm::vec2 kHintLabelSize{600.0f, 60.0f};
inline constexpr float kHintFontSize = 40.0f;
inline constexpr engine::render::Color kHintColour{1.0f, 1.0f, 1.0f, 0.85f};
inline constexpr const char* kHintLabel = "Hold and drag to aim";
/// The upgrade prompt under the settings button at the top right.
inline constexpr glm::vec2 kPromptBubbleAt{-40.0f, -190.0f};
inline constexpr glm::vec2 kPromptBubbleSize{460.0f, 150.0f};
inline constexpr float kPromptTextHeight = 0.55f;  ///< of the bubble, above its tail
inline constexpr float kPromptFontSize = 40.0f;
/// The prompt's text box: clear of the bubble's rounded ends and its tail.
inline constexpr glm::vec2 kPromptTextSize{400.0f, 110.0f};
inline constexpr glm::vec2 kPromptButtonAt{-40.0f, -350.0f};
inline constexpr glm::vec2 kPromptButtonSize{340.0f, 150.0f};
inline constexpr float kPromptButtonFontSize = 52.0f;

}  // namespace scenes::aiming
