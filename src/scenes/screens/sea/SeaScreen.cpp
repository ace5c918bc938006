/*
 * Builds the underwater world: the backdrop, the depth badges beside the boat, and the hidden
 * templates for fish, baits, UI pictures and particles that the object pool is given. BuildSea
 * first puts the pictures in a component of the scene, because sprites point into them, then makes
 * the templates and stores each in its pool field. AddBaitBehaviour works on those same pool
 * fields, so it has to run after BuildSea; it finds the bait's parts by the child names given
 * there. The backdrop and the depth badges depend on neither call.
 */
#include "scenes/screens/sea/SeaScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Painter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/DepthBands.h"
#include "game/core/OP.h"
#include "game/hunting/Bait.h"
#include "game/hunting/CatchBurst.h"
#include "game/hunting/Fish.h"
#include "game/hunting/SparkBurst.h"
#include "game/scenery/Detection.h"
#include "game/scenery/TargetFishEffect.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/SceneArt.h"
#include "scenes/art/fish/FishRecipeBook.h"
#include "scenes/art/fish/ParticleArt.h"
#include "scenes/art/fish/SpeciesArt.h"
#include "scenes/screens/sea/SeaValues.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::render::Color;
using engine::render::Picture;
using namespace scenes::sea;

// ---- Pictures the sea owns ----

/// Owns the sea's pictures for as long as the scene lives (sprites point into them).
class SeaPictures : public engine::Cloneable<SeaPictures> {
public:
    // Shared and const, so one set of art can serve several scenes, and a clone of this component
    // points at the same pictures and does not copy them.
    std::shared_ptr<const SeaArt> art;
    std::shared_ptr<std::vector<Picture>> baits;  ///< levels 2..5
    const char* TypeName() const override { return "SeaPictures"; }
};

// Paints a ball of radius 15 centred at (24, 22) on a 48 pixel square. Its top edge is at 22 + 15
// = 37, exactly where the line starts, and the line ends at 46, just inside the picture. The
// radial paint is centred at (19, 28), off the ball's middle, which gives a highlight to one side.
Picture MakeBaitPicture(int level, std::uint32_t rgb) {
    Picture p("BAIT_LV" + std::to_string(level), 48, 48);
    engine::render::Painter painter(p);
    const Color body = engine::render::Rgb(rgb);
    painter.FillEllipse({24, 22}, {15, 15},
                        engine::render::Paint::Radial({19, 28}, 18, Color(1, 1, 1, 1), body));
    painter.Line({24, 37}, {24, 46}, 3.0f, Color(0.25f, 0.25f, 0.3f, 1.0f));  // the line it hangs from
    return p;
}

// ---- Builders ----

/// A trigger of `shape` on `obj`, in the shape's local units.
engine::Collider* AddShape(GameObject* obj, const art::ColliderShape& shape) {
    engine::Collider* collider = nullptr;
    // Each kind must set the collider, since it is used without a check after the switch; a new
    // kind of shape needs its own case here.
    switch (shape.kind) {
        case art::ColliderShape::Circle: {
            auto* c = obj->AddComponent<engine::physics::CircleCollider>();
            c->radius = shape.radius;
            collider = c;
            break;
        }
        case art::ColliderShape::Box: {
            auto* c = obj->AddComponent<engine::physics::BoxCollider>();
            c->size = shape.size;
            collider = c;
            break;
        }
        case art::ColliderShape::Capsule: {
            auto* c = obj->AddComponent<engine::physics::CapsuleCollider>();
            c->size = shape.size;
            c->horizontal = shape.horizontal;
            collider = c;
            break;
        }
    }
    // Common to the three shapes: a trigger reports overlaps without pushing anything, and the
    // offset moves the shape from the object's origin to where the art has it.
    collider->isTrigger = true;
    collider->offset = shape.centre;
    return collider;
}

std::string TemplateName(int num) {
    // "FISH_LV1_001" -> "Fish_lv1_001"
    std::string id = FishData::SpeciesIdOfNumber(num);
    // Drops the first seven characters, "FISH_LV", and keeps "1_001". An id shorter than seven
    // characters would make substr throw.
    std::string name = "Fish_lv" + id.substr(7);
    return name;
}

// Makes one inactive fish: sprite, Fish, Detection, kinematic body and trigger, plus a shield
// child when the art has one. The sprites keep the address of the art's pictures, so the art must
// not move or be freed while the scene lives.
GameObject* MakeFishTemplate(UiBuilder& b, GameObject* parent, int num, const art::SpeciesArt& art) {
    // The clamp keeps the index into kFishDrawScale within 0 to 5: a level of 0 would use the
    // first scale and a level of 7 the last.
    const int level = std::clamp(art::SpeciesLevel(num), 1, 6);
    const glm::vec2 drawn = art.worldSize * kFishDrawScale[level - 1];
    GameObject* fishObj = b.Sprite(TemplateName(num), parent, &art.picture, drawn, kFishOrder);
    fishObj->tag = "FISH";
    auto* fish = fishObj->AddComponent<Fish>();
    fish->FishNum = num;
    fishObj->AddComponent<Detection>()->fish = fish;
    // Kinematic, so gravity and collisions do not move the fish; only code does.
    fishObj->AddComponent<engine::physics::Rigidbody>()->isKinematic = true;
    engine::Collider* body = AddShape(fishObj, art.body);
    body->categoryBits = kFishCategory;
    body->maskBits = kFishMask;
    fish->fishCollider = body;
    if (art.hasShield) {
        // The shield and its flash are drawn at the fish's own size and origin, so the three
        // pictures line up without offsets of their own.
        GameObject* shield = b.Sprite("Shield", fishObj, &art.shieldPicture, drawn, kShieldOrder);
        shield->tag = "SHIELD";
        engine::Collider* plate = AddShape(shield, art.shield);
        // A category of its own lets a hit on the plate be told from a hit on the body, while the
        // mask is the same for both.
        plate->categoryBits = kShieldCategory;
        plate->maskBits = kFishMask;
        fish->shield = shield;
        // Lit for a moment when a harpoon glances off (the shield-hit burst fades it out).
        GameObject* flash =
            b.Sprite(SparkBurst::kShieldFlashChild, shield, &art.shieldFlash, drawn, kShieldFlashOrder);
        flash->SetActive(false);
    }
    fishObj->SetActive(false);
    return fishObj;
}

// Makes one inactive bait with its collider, count text, attraction area and bubble, but no Bait
// component; AddBaitBehaviour adds that later and looks the children up by the names used here, so
// a rename must be made in both places.
GameObject* MakeBaitTemplate(UiBuilder& b, GameObject* parent, int level, const Picture& look,
                             const art::ParticleArt& particles) {
    engine::Scene& scene = b.scene();
    GameObject* bait =
        b.Sprite("Lv" + std::to_string(level) + "_bait", parent, &look, glm::vec2(kBaitSize), kBaitOrder);
    bait->tag = "BAIT";
    // Kinematic: a released bait stays where it was let go, so the player sees where fish gather.
    bait->AddComponent<engine::physics::Rigidbody>()->isKinematic = true;
    auto* sphere = bait->AddComponent<engine::physics::CircleCollider>();
    sphere->isTrigger = true;
    sphere->radius = kBaitAttractionRadius;
    sphere->SetEnabled(false);  // off until the bait is released
    GameObject* count = scene.CreateObject("CountText", bait);
    count->transform()->localPosition = glm::vec3(0.0f, kBaitCountTextY, 0.0f);
    auto* text = count->AddComponent<engine::render::WorldText>();
    text->size = kBaitCountTextSize;
    text->sortingOrder = kBaitOrder + 1;
    count->SetActive(false);
    // The picture is two radii wide, so it covers the same circle as the collider: a radius of 3
    // would give a picture 6 units across. It lies one order behind the bait, and the count text
    // one in front.
    GameObject* area =
        b.Sprite("AreaParticle", bait, &particles.baitArea, glm::vec2(2.0f * kBaitAttractionRadius),
                 kBaitOrder - 1, glm::vec3(0.0f), Color(1.0f, 1.0f, 1.0f, kBaitAreaAlpha));
    area->SetActive(false);
    GameObject* water = b.Sprite("WaterParticle", bait, &particles.bubble,
                                 glm::vec2(kBaitBubbleScale * kBaitSize), kBaitOrder - 1);
    water->SetActive(false);
    bait->SetActive(false);
    return bait;
}

/// A UI picture: a rounded backdrop whose first child shows the species picture (set when used).
GameObject* MakeFishImageTemplate(UiBuilder& b, GameObject* parent, const char* name, glm::vec2 size,
                                  glm::vec2 pictureSize) {
    GameObject* obj = b.Rect(name, parent, {0.5f, 0.5f}, {0, 0}, size);
    // The corner is a fraction of the shorter side, so both sizes of picture get the same
    // roundness whatever their proportions.
    b.Image(obj, nullptr, Color(1.0f, 1.0f, 1.0f, kFishImgBackAlpha))->cornerRadius =
        kFishImgCorner * std::min(size.x, size.y);
    b.Image(b.Rect("FishPicture", obj, {0.5f, 0.5f}, {0, 0}, pictureSize), nullptr)->preserveAspect = true;
    obj->SetActive(false);
    return obj;
}

// The burst is given its own sprite and the same size the sprite was made with. A spin of 0 leaves
// the picture unturned.
GameObject* MakeParticleTemplate(UiBuilder& b, GameObject* parent, const char* name, const Picture& picture,
                                 float spin) {
    GameObject* obj = b.Sprite(name, parent, &picture, glm::vec2(kParticleSize), kParticleOrder);
    auto* burst = obj->AddComponent<CatchBurst>();
    burst->sprite = obj->GetComponent<engine::render::SpriteRenderer>();
    burst->seconds = kParticleSeconds;
    burst->size = glm::vec2(kParticleSize);
    burst->spinDegreesPerSecond = spin;
    obj->SetActive(false);
    return obj;
}

}  // namespace

// Places the scenery by formula and not at random, so the sea looks the same on every run.
void BuildSeaBackdrop(UiBuilder& b, const art::ScenePictures& pics) {
    GameObject* world = b.scene().CreateObject("World");
    // The water's surface is y = 0 and kSeaBottom is negative, so the sea is -kSeaBottom high and
    // centred at half of it, reaching from the bottom up to 0.
    const float width = kSeaRight - kSeaLeft, centreX = 0.5f * (kSeaLeft + kSeaRight);
    // The sky itself is the scene's sky material and the islands are parallax strips (BuildSky).
    b.Sprite("Sea", world, &pics.sea, {width, -kSeaBottom}, kWaterOrder, {centreX, 0.5f * kSeaBottom, 0.0f});
    for (int i = 0; i < kLightShaftCount; ++i) {
        GameObject* shaft = b.Sprite("LightShaft", world, &pics.lightShaft, kLightShaftSize, kLightShaftOrder,
                                     {kLightShaftFirstX + i * kLightShaftStep, kLightShaftY, 0.0f});
        // The sine of a step of 1.7 radians gives neighbouring shafts uneven leans, never further
        // than kLightShaftSway from the common one.
        shaft->transform()->localEulerAngles.z = kLightShaftLean + kLightShaftSway * std::sin(i * 1.7f);
    }
    for (int i = 0; i < kBubbleCount; ++i) {
        // Bubbles are evenly spaced across, while the remainders scatter their depth and size. The
        // size factor goes 0, 0.37, 0.74, then 1.11 wraps to 0.11, so no simple slope shows along
        // the row.
        const float x = kBubbleFirstX + i * kBubbleStep,
                    y = kBubbleTop - std::fmod(i * 3.7f, kBubbleDepthRange);
        const float r = kBubbleMinRadius + kBubbleRadiusRange * std::fmod(i * 0.37f, 1.0f);
        b.Sprite("Bubble", world, &pics.bubble, {r, r}, kBubbleOrder, {x, y, 0.0f});
    }
    b.Sprite("SeaSurface", world, &pics.surface, {width, kSurfaceHeight}, kSurfaceOrder,
             {centreX, kSurfaceY, 0.0f});
    // Raised by half its height, so that its lower edge lies on the sea's bottom.
    b.Sprite("Seabed", world, &pics.seabed, {width, kSeabedHeight}, kSeabedOrder,
             {centreX, kSeaBottom + 0.5f * kSeabedHeight, 0.0f});
}

// Hangs one badge per level from the boat, so they travel with it. No boat means no badges. The
// sprites keep the address of the pictures in the array, which must therefore outlive them.
void BuildDepthMarkers(UiBuilder& b, GameObject* boat, const std::array<Picture, 6>& badges) {
    if (!boat) return;
    GameObject* holder = b.scene().CreateObject("DepthMarkers", boat);
    for (int level = FishData::kMinLevel; level <= FishData::kMaxLevel; ++level) {
        const Picture& badge = badges[static_cast<std::size_t>(level - 1)];
        // An empty picture is skipped, which also keeps the division below from dividing by zero.
        if (badge.height() <= 0) continue;
        const float width =
            kDepthMarkerHeight * static_cast<float>(badge.width()) / static_cast<float>(badge.height());
        // Sprites are placed by their centre, so half the width is added to line up the left
        // edges: a badge twice as wide as high is 2 x kDepthMarkerHeight wide and has its centre
        // one kDepthMarkerHeight right of the line.
        const glm::vec3 at{kDepthMarkerLeft + 0.5f * width, LevelBand(level).top - kDepthMarkerBelowTop,
                           0.0f};
        b.Sprite("DepthMarker" + std::to_string(level), holder, &badge, {width, kDepthMarkerHeight},
                 kDepthMarkerOrder, at, Color(1.0f, 1.0f, 1.0f, kDepthMarkerAlpha));
    }
}

// Separate from BuildSea so that the art can be made once and passed in through SeaOptions::art,
// which skips loading the recipes and drawing again.
std::shared_ptr<const SeaArt> MakeSeaArt(const art::FishRecipeBook& recipes) {
    auto seaArt = std::make_shared<SeaArt>();
    seaArt->species = art::MakeSpeciesArt(recipes);
    seaArt->particles = art::MakeParticleArt();
    return seaArt;
}

// Reads only the number of rows from the catalogue. A wrong count, like missing fish art below, is
// logged and the build carries on with what there is.
Sea BuildSea(engine::Scene& scene, const FishData& catalogue, const SeaOptions& options) {
    const std::string speciesCount = std::to_string(FishData::kSpeciesCount);
    if (catalogue.FishDataList.size() != static_cast<std::size_t>(FishData::kSpeciesCount))
        scene.engine().log.Error("BuildSea: the catalogue holds " +
                                 std::to_string(catalogue.FishDataList.size()) + " rows, not " +
                                 speciesCount + "; fish without a row keep their template values");

    UiBuilder b(scene);
    GameObject* assetsObj = scene.CreateObject("SeaPictures");
    auto* pictures = assetsObj->AddComponent<SeaPictures>();
    pictures->art =
        options.art ? options.art
                    : MakeSeaArt(art::FishRecipeBook::LoadFromAssets(options.assetDir, scene.engine().log));
    const std::vector<art::SpeciesArt>& species = pictures->art->species;
    const art::ParticleArt& particles = pictures->art->particles;
    pictures->baits = std::make_shared<std::vector<Picture>>();
    // The list is filled completely before any template takes the address of a picture in it.
    // Adding one later could move the whole list and leave the bait sprites pointing at freed
    // memory.
    for (int level = 2; level <= 5; ++level)
        pictures->baits->push_back(MakeBaitPicture(level, kBaitColours[level - 2]));

    Sea sea;
    // Points into the art that the SeaPictures component holds, so it is valid only as long as
    // that component.
    sea.species = &species;

    GameObject* poolObj = scene.CreateObject("OP");
    sea.pool = poolObj->AddComponent<OP>();
    sea.opParents = scene.CreateObject("OpParents");
    sea.fishParents = scene.CreateObject("FishParents");
    OP& pool = *sea.pool;
    pool.OpParents = sea.opParents;
    pool.FishParents = sea.fishParents;
    pool.fishCopyMultiplier = options.fishCopyMultiplier;

    // The templates, all inactive, under one holder that the pool never touches.
    GameObject* templates = scene.CreateObject("SeaTemplates");
    if (species.size() < static_cast<std::size_t>(FishData::kSpeciesCount))
        scene.engine().log.Error("BuildSea: the fish art has " + std::to_string(species.size()) +
                                 " species, not " + speciesCount +
                                 "; the pool makes no copies of the missing ones");
    for (int num = 0; num < FishData::kSpeciesCount; ++num) {
        // Stops at the end of the art, so the slots of species without art are left untouched in
        // both arrays.
        if (static_cast<std::size_t>(num) >= species.size()) break;
        sea.fishTemplates[static_cast<std::size_t>(num)] =
            MakeFishTemplate(b, templates, num, species[static_cast<std::size_t>(num)]);
        pool.FishTemplates[static_cast<std::size_t>(num)] = sea.fishTemplates[static_cast<std::size_t>(num)];
    }
    // Levels start at 2, so level - 2 picks the field, the picture and the colour alike: level 4
    // takes index 2, which is Lv4_bait. The three lists must keep the same order.
    GameObject** baitFields[] = {&pool.Lv2_bait, &pool.Lv3_bait, &pool.Lv4_bait, &pool.Lv5_bait};
    for (int level = 2; level <= 5; ++level)
        *baitFields[level - 2] = MakeBaitTemplate(
            b, templates, level, (*pictures->baits)[static_cast<std::size_t>(level - 2)], particles);
    pool.FishImg = MakeFishImageTemplate(b, templates, "FishImg", kFishImgSize, kFishImgPictureSize);
    pool.timeAttackFishImg = MakeFishImageTemplate(b, templates, "TimeAttackFishImg", kTimeAttackImgSize,
                                                   kTimeAttackImgPictureSize);
    pool.huntParticle = MakeParticleTemplate(b, templates, "HuntParticle", particles.splashRing, 0.0f);
    pool.targetParticle =
        MakeParticleTemplate(b, templates, "TargetParticle", particles.goldBurst, kTargetBurstSpin);
    // Only the target's burst gets this extra component; the ordinary catch burst is a CatchBurst
    // alone.
    pool.targetParticle->AddComponent<TargetFishEffect>();

    // The water surface: a static trigger along y = 0 over the whole sea.
    sea.particles = &particles;
    sea.surface = scene.CreateObject("SurfaceTrigger");
    sea.surface->tag = "SURFACE";
    sea.surface->transform()->localPosition = glm::vec3(0.5f * (kSeaLeft + kSeaRight), 0.0f, 0.0f);
    auto* water = sea.surface->AddComponent<engine::physics::BoxCollider>();
    water->isTrigger = true;
    // The box is centred on y = 0, so half of its thickness is above the water and half below.
    water->size = glm::vec2(kSeaRight - kSeaLeft, kSurfaceThickness);
    return sea;
}

// Turns the bare bait templates into working baits. It must run before the pool copies them, or
// those copies would lack the Bait component.
void AddBaitBehaviour(engine::Scene& scene, const Sea& sea) {
    if (!sea.pool) return;
    GameObject* const templates[] = {sea.pool->Lv2_bait, sea.pool->Lv3_bait, sea.pool->Lv4_bait,
                                     sea.pool->Lv5_bait};
    for (GameObject* t : templates) {
        if (!t) {
            scene.engine().log.Error("AddBaitBehaviour: a bait template is missing; its level gets no bait");
            continue;
        }
        auto* bait = t->AddComponent<Bait>();
        bait->sphereCollider = t->GetComponent<engine::physics::CircleCollider>();
        if (GameObject* count = t->FindChild("CountText"))
            bait->countText = count->GetComponent<engine::render::WorldText>();
        bait->AreaParticle = t->FindChild("AreaParticle");
        bait->waterParticle = t->FindChild("WaterParticle");
        // Taken from the collider, so the radius the bait works with and the one that triggers
        // start out equal.
        if (bait->sphereCollider) bait->attractionRadius = bait->sphereCollider->radius;
        // A missing part is only a warning: the Bait stays on the template with that pointer null.
        if (!bait->sphereCollider || !bait->countText || !bait->AreaParticle || !bait->waterParticle)
            scene.engine().log.Warning("AddBaitBehaviour: bait template '" + t->name +
                                       "' lacks a part (sphere, CountText, AreaParticle or WaterParticle)");
    }
}

}  // namespace scenes
