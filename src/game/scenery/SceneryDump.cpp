/*
 * Builds two read-only JSON snapshots of a scene. DumpSky reports the skybox material and the
 * state of the timeline that holds the skybox track; DumpScenery reports the parallax layers and
 * the drifting objects. Both walk the scene's components and pick them out by dynamic_cast.
 */
#include "game/scenery/SceneryDump.h"

#include <cstring>

#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "engine/timeline/PlayableDirector.h"
#include "game/scenery/MovingObject.h"
#include "game/scenery/Parallax.h"
#include "game/scenery/SkyboxBlenderTrack.h"

namespace {

const char* StateName(engine::timeline::PlayState s) {
    switch (s) {
        case engine::timeline::PlayState::Playing:
            return "playing";
        case engine::timeline::PlayState::Paused:
            return "paused";
        case engine::timeline::PlayState::Stopped:
            // Leaves the switch for the shared return, which also covers a value outside the three
            // cases.
            break;
    }
    return "stopped";
}

}  // namespace

nlohmann::json DumpSky(const engine::Scene& scene) {
    // Each key starts as null, so the shape of the output stays the same when the material, track
    // or clip is absent.
    nlohmann::json out = {{"material", nullptr}, {"blend", nullptr}, {"clip", nullptr},
                          {"clipTime", nullptr}, {"time", nullptr},  {"state", nullptr}};
    if (const engine::render::Material* sky = scene.skybox) {
        out["material"] = sky->name;
        out["blend"] = sky->GetFloat("_Blend");
    }
    for (const engine::Component* c : scene.components()) {
        const auto* director = dynamic_cast<const engine::timeline::PlayableDirector*>(c);
        if (!director || !director->playableAsset) continue;
        const auto& tracks = director->playableAsset->tracks;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            // Tracks are matched by type name. Empty entries are skipped but still counted,
            // because ActiveClip takes the index in the full track list.
            if (!tracks[i] || std::strcmp(tracks[i]->TypeName(), SkyboxBlenderTrack::kTypeName) != 0)
                continue;
            out["time"] = director->time;
            out["state"] = StateName(director->state());
            // Between clips, clip and clipTime stay null while time and state are still filled.
            if (const engine::timeline::TimelineClip* clip = director->ActiveClip(i)) {
                out["clip"] = clip->displayName;
                // Measured from the clip's own start: director time 7.5 with a clip starting at 5
                // gives 2.5.
                out["clipTime"] = director->time - clip->start;
            }
            // The first matching track ends the search; later directors are not looked at.
            return out;
        }
    }
    return out;
}

nlohmann::json DumpScenery(const engine::Scene& scene) {
    nlohmann::json layers = nlohmann::json::array(), drifting = nlohmann::json::array();
    for (const engine::Component* c : scene.components()) {
        // Sorting is by component, so an object that carries both kinds appears in both arrays.
        if (const auto* p = dynamic_cast<const Parallax*>(c)) {
            layers.push_back({{"name", p->gameObject()->name},
                              {"x", p->transform()->position().x},
                              {"startPosX", p->startPosX},
                              {"length", p->length}});
        } else if (const auto* m = dynamic_cast<const MovingObject*>(c)) {
            const glm::vec3 at = m->transform()->position();
            drifting.push_back({{"name", m->gameObject()->name}, {"x", at.x}, {"y", at.y}});
        }
    }
    return {{"layers", std::move(layers)}, {"drifting", std::move(drifting)}};
}
