/*
 * Starts the access package on Awake and shuts it down on destruction; a component that never woke
 * has no bound engine and shuts nothing down.
 */
#include "game/publisher/rollcall/RollcallStarter.h"

#include "game/publisher/rollcall/Rollcall.h"

RollcallStarter::~RollcallStarter() {
    if (bound_) Brinecove::Rollcall::Shutdown(*bound_);
}

void RollcallStarter::Awake() {
    bound_ = &engine();
    Brinecove::Rollcall::AfterSceneLoad(*bound_);
}
