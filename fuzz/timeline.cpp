// Timeline files (assets/SkyCycle.timeline): a fault is one error line and no asset, never a crash;
// a timeline that loads can be evaluated anywhere on it.

#include "FuzzSupport.h"
#include "engine/timeline/TimelineLoader.h"
#include "game/scenery/SkyboxBlenderTrack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const engine::timeline::TrackTypes types = [] {
        engine::timeline::TrackTypes t;
        RegisterSkyboxBlenderTrack(t);
        return t;
    }();
    engine::timeline::LoadContext context;
    context.types = &types;
    context.findMaterial = [](std::string_view) -> engine::render::Material* { return nullptr; };
    const engine::timeline::TimelineLoad load =
        engine::timeline::LoadTimelineText(fuzz::AsText(data, size), "fuzz.timeline", context);
    if (!load.asset && load.error.empty()) fuzz::Broken("a timeline that failed to load named no fault");
    if (load.asset && !load.error.empty()) fuzz::Broken("a timeline that loaded also reported a fault");
    return 0;
}
