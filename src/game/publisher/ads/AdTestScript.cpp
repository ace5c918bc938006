/*
 * Passes test-button presses on to the ads manager, the timed interstitial check and the progress
 * events, looking up the static instance at each press, so a button does nothing while its target
 * is absent.
 */
#include "game/publisher/ads/AdTestScript.h"

#include "game/publisher/ads/AdsManager.h"
#include "game/publisher/ads/TimeInterstitialShower.h"
#include "game/publisher/analytics/EventsManager.h"

void AdTestScript::OnClickIS() {
    if (TimeInterstitialShower::instance) TimeInterstitialShower::instance->CheckTimeAndShowInterstitial("IS");
}

void AdTestScript::OnClickRV() {
    // No callback: a test video pays nothing, though its reward still restarts the interval.
    if (AdsManager::instance) AdsManager::instance->ShowRewardedVideo(nullptr, "RV");
}

void AdTestScript::OnClickBanner() {
    // With the SDK up but no banner created yet, the request is kept and honoured at creation.
    if (AdsManager::instance) AdsManager::instance->ShowBanner();
}

void AdTestScript::TryStage(int stageNum) {
    if (Brinecove::EventsManager::instance) Brinecove::EventsManager::instance->CatchFishCount(stageNum);
}

void AdTestScript::ClearStage(int stageNum) {
    if (Brinecove::EventsManager::instance) Brinecove::EventsManager::instance->TargetClear(stageNum);
}
