/*
 * Marks its object on Awake to survive scene switches.
 */
#include "game/publisher/splash/DonDestroyObj.h"

#include "engine/scene/GameObject.h"

namespace Brinecove {

void DonDestroyObj::Awake() {
    gameObject()->dontDestroyOnLoad = true;
}

}  // namespace Brinecove
