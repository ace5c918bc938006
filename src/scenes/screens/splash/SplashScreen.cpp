/*
 * Builds the splash overlay in one pass: a canvas with a fade group, a touch-taking face, the
 * emblem and its wordmark. BuildSplashScreen hands both UI pointers to SplashLogo, whose late
 * update then copies alpha from the emblem to the wordmark.
 */
#include "scenes/screens/splash/SplashScreen.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/publisher/splash/BrinecoveSplash.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/splash/BrinecoveLogo.h"
#include "scenes/screens/splash/SplashValues.h"

namespace scenes {

namespace ui = engine::ui;
using namespace splash;

void SplashLogo::LateUpdate() {
    // The copy goes one way, so fading the emblem is enough. Only alpha is touched, and the
    // wordmark keeps its own colour.
    if (emblem && wordmark) wordmark->color.a = emblem->color.a;
}

SplashScreen BuildSplashScreen(UiBuilder& b) {
    SplashScreen s;
    s.overlay = b.scene().CreateObject("SplashCanvas");
    s.overlay->AddComponent<ui::Canvas>()->sortingOrder = kOverlaySortingOrder;
    s.overlay->AddComponent<ui::RectTransform>()->sizeDelta = {ui::RectTransform::kReferenceWidth,
                                                               ui::RectTransform::kReferenceHeight};
    s.overlay->AddComponent<ui::CanvasGroup>();
    // The face takes every touch while the logo shows: nothing under it reacts to a stray tap.
    b.Image(b.Stretch("SplashBackground", s.overlay), nullptr, kOverlayColour, true);

    s.logo = b.Rect("BrinecoveLogo", s.overlay, {0.5f, 0.5f}, kLogoAt, kLogoSize);
    auto* owner = s.logo->AddComponent<SplashLogo>();
    owner->picture = std::make_shared<engine::render::Picture>(art::MakeBrinecoveLogo());
    // The image gets a raw pointer, so the picture must already be stored in the owner.
    owner->emblem = b.Image(s.logo, owner->picture.get());
    owner->emblem->preserveAspect = true;
    // A child of the logo, so the offset is relative: -210 - 120 = -330.
    owner->wordmark = b.Label(b.Rect("Wordmark", s.logo, {0.5f, 0.5f}, kWordmarkAt - kLogoAt, kWordmarkSize),
                              kWordmark, kWordmarkFontSize, palette::kWhite);
    s.logo->AddComponent<Brinecove::BrinecoveSplash>();
    return s;
}

}  // namespace scenes
