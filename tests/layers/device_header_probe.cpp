// Compiled as game code, this must not build: the layers above the engine never see the device
// libraries. Each probe target picks one spelling of a forbidden include.
#if defined(PROBE_SDL)
#include <SDL.h>
#elif defined(PROBE_SDL2_PATH)
#include <SDL2/SDL.h>
#elif defined(PROBE_SQLITE)
#include <sqlite3.h>
#elif defined(PROBE_CURL)
#include <curl/curl.h>
#endif

#include "game/hub/GameManager.h"

int LayerProbe() {
    return 0;
}
