/*
 * Sets up the sky, the timeline that animates it and the scenery above the water. The materials
 * come first, because the timeline refers to them by name and the loader has to find them; a
 * director then plays the loaded timeline. One SkyAmbient collects the sprites of the sea and of
 * the new scenery, so it must exist before a strip or drifter is made. SkyAssets keeps alive what
 * the raw pointers refer to.
 */
#include "scenes/screens/sky/SkyScreen.h"

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/SkyMaterial.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineLoader.h"
#include "game/scenery/MovingObject.h"
#include "game/scenery/Parallax.h"
#include "game/scenery/SkyAmbient.h"
#include "game/scenery/SkyboxBlenderTrack.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/sky/SkyArt.h"
#include "scenes/screens/sky/SkyValues.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::render::SkyMaterial;
using namespace scenes::sky;

/// Owns the sky's pictures, materials and timeline for as long as the scene lives (the scene's
/// sky, the sprites and the director point into them).
class SkyAssets : public engine::Cloneable<SkyAssets> {
public:
    // Declared first and so destroyed last, after the materials that point to its images.
    std::shared_ptr<const art::SkyPictures> pictures;
    std::shared_ptr<SkyMaterial> day;
    std::shared_ptr<SkyMaterial> night;
    std::shared_ptr<const engine::timeline::TimelineAsset> timeline;
    const char* TypeName() const override { return "SkyAssets"; }
};

/// A strip: the middle copy carries the Parallax, one copy either side as its children.
Parallax* MakeStrip(UiBuilder& b, GameObject* parent, const char* name,
                    const engine::render::Picture& picture, const StripValues& values, int order,
                    GameObject* boat, SkyAmbient& ambient) {
    const float boatX = boat ? boat->transform()->position().x : 0.0f;
    GameObject* strip = b.Sprite(name, parent, &picture, values.size, order, {boatX, values.y, 0.0f});
    ambient.Add(strip->GetComponent<engine::render::SpriteRenderer>());
    // Each copy sits one picture width away in the strip's own frame, so the three meet edge to
    // edge. The copies join the ambient too, or a tint would stop at the seams.
    for (float side : {-1.0f, 1.0f}) {
        GameObject* copy =
            b.Sprite(name, strip, &picture, values.size, order, {side * values.size.x, 0.0f, 0.0f});
        ambient.Add(copy->GetComponent<engine::render::SpriteRenderer>());
    }
    // Only the middle copy gets the Parallax: the side copies are its children and already move
    // with it.
    auto* layer = strip->AddComponent<Parallax>();
    layer->Player = boat;
    layer->ParallaxSpeed = values.speed;
    return layer;
}

MovingObject* MakeDrifter(UiBuilder& b, GameObject* parent, const char* name,
                          const engine::render::Picture& picture, const DriftValues& values, int order,
                          SkyAmbient& ambient) {
    GameObject* obj = b.Sprite(name, parent, &picture, values.size, order, values.at);
    ambient.Add(obj->GetComponent<engine::render::SpriteRenderer>());
    auto* drift = obj->AddComponent<MovingObject>();
    // The first pass begins at values.at; the return point swaps in returnX but keeps the same
    // height and depth.
    drift->startPos = glm::vec3(values.returnX, values.at.y, values.at.z);
    drift->speed = values.speed;
    drift->endPosX = values.endX;
    return drift;
}

// Walks the tree depth first. A null object adds nothing, so a sky can be built without a world,
// and an object without a sprite still has its children visited.
void AddSprites(GameObject* obj, SkyAmbient& ambient) {
    if (!obj) return;
    if (auto* sprite = obj->GetComponent<engine::render::SpriteRenderer>()) ambient.Add(sprite);
    for (engine::Transform* child : obj->transform()->children()) AddSprites(child->gameObject(), ambient);
}

}  // namespace

Sky BuildSky(UiBuilder& b, const SkyInputs& in) {
    engine::Scene& scene = b.scene();
    engine::Engine& e = scene.engine();
    Sky sky;

    auto* assets = scene.CreateObject("SkyAssets")->AddComponent<SkyAssets>();
    assets->pictures = art::MakeSkyPictures();
    const art::SkyPictures& pics = *assets->pictures;
    // Both materials have twilight as their second picture and ambient, and share one horizon
    // span, so when fully blended they look alike and one can replace the other without a jump.
    assets->day = std::make_shared<SkyMaterial>(kDayMaterial, &pics.day, &pics.twilight);
    assets->day->firstAmbient = kDayAmbient;
    assets->day->secondAmbient = kTwilightAmbient;
    assets->night = std::make_shared<SkyMaterial>(kNightMaterial, &pics.night, &pics.twilight);
    assets->night->firstAmbient = kNightAmbient;
    assets->night->secondAmbient = kTwilightAmbient;
    for (SkyMaterial* m : {assets->day.get(), assets->night.get()}) m->horizonSpan = kHorizonSpan;
    sky.day = assets->day.get();
    sky.night = assets->night.get();
    // The day sky until the timeline says otherwise, and for good when it does not load.
    scene.skybox = sky.day;

    engine::timeline::TrackTypes types;
    RegisterSkyboxBlenderTrack(types);
    engine::timeline::LoadContext context;
    context.types = &types;
    // Matches the same name constants the materials were made with; a name that is neither gives
    // null.
    context.findMaterial = [&](std::string_view name) -> engine::render::Material* {
        if (name == kDayMaterial) return sky.day;
        if (name == kNightMaterial) return sky.night;
        return nullptr;
    };
    engine::timeline::TimelineLoad load =
        engine::timeline::LoadTimelineFile(in.assetDir + "/" + kTimelineFile, context);
    GameObject* directorObj = scene.CreateObject("SkyDirector");
    if (load.asset) {
        assets->timeline = std::move(load.asset);
        sky.director = directorObj->AddComponent<engine::timeline::PlayableDirector>();
        sky.director->playableAsset = assets->timeline.get();
        sky.director->extrapolationMode = engine::timeline::DirectorWrapMode::Loop;
        const double length = assets->timeline->duration;
        // Wraps the start into the cycle. fmod keeps the sign, so a negative result gets one
        // length added: with a length of 100, 250 becomes 50 and -30 becomes 70. A start that is
        // not finite becomes 0.
        const double start = std::isfinite(in.startSeconds) ? std::fmod(in.startSeconds, length) : 0.0;
        sky.director->time = start < 0.0 ? start + length : start;
    } else {
        e.log.Error("Sky timeline: " + load.error + "; the day sky stays");
    }

    GameObject* scenery = scene.CreateObject("Scenery");
    // LateUpdate after the director's Update has written the frame's blend.
    sky.ambient = scenery->AddComponent<SkyAmbient>();
    // Takes the sprites the world holds now, so the sea's scenery must be built before this call.
    AddSprites(in.world, *sky.ambient);
    sky.layers.push_back(
        MakeStrip(b, scenery, "FarCoast", pics.coast, kCoast, kCoastOrder, in.boat, *sky.ambient));
    sky.layers.push_back(MakeStrip(b, scenery, "CloudBank", pics.cloudBank, kCloudBank, kCloudBankOrder,
                                   in.boat, *sky.ambient));
    sky.layers.push_back(
        MakeStrip(b, scenery, "Islands", pics.islands, kIslands, kIslandsOrder, in.boat, *sky.ambient));
    // Clouds, then birds, then the ship is the order in the drifting list; what draws in front is
    // set by the order constants instead.
    for (const DriftValues& cloud : kClouds)
        sky.drifting.push_back(
            MakeDrifter(b, scenery, "Cloud", pics.cloud, cloud, kCloudOrder, *sky.ambient));
    for (const DriftValues& bird : kBirds)
        sky.drifting.push_back(MakeDrifter(b, scenery, "Bird", pics.bird, bird, kBirdOrder, *sky.ambient));
    sky.drifting.push_back(MakeDrifter(b, scenery, "FarShip", pics.ship, kShip, kShipOrder, *sky.ambient));
    return sky;
}

}  // namespace scenes
