#pragma once
// A panel of buttons for trying the publisher services by hand, on the developer build's test
// screen: an interstitial through the timed check (so the interval applies here too), a rewarded
// video that pays nothing, the banner, and the two progress events with a chosen stage number. It
// holds no state; each operation forwards once to the live component it names.

#include "engine/scene/Component.h"

class AdTestScript : public engine::Cloneable<AdTestScript> {
public:
    const char* TypeName() const override { return "AdTestScript"; }

    void OnClickIS();
    void OnClickRV();
    void OnClickBanner();
    void TryStage(int stageNum);
    void ClearStage(int stageNum);
};
