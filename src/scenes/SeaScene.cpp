#include "scenes/SeaScene.h"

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
#include "engine/ui/ComponentRef.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/OP.h"
#include "game/hunting/Fish.h"
#include "scenes/SceneValues.h"
#include "scenes/art/fish/ParticleArt.h"
#include "scenes/art/fish/SpeciesArt.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::render::Color;
using engine::render::Picture;

// ---- The sea's values (what the rules leave to the scene) ----

// Drawing order: fish over the sea's scenery (which ends at -80), shields on their fish, bait and
// particles over everything that swims so a catch is never hidden behind a passing fish.
constexpr int kFishOrder = 20;
constexpr int kShieldOrder = 21;
constexpr int kBaitOrder = 24;
constexpr int kParticleOrder = 30;

// Contact filtering. Fish and shields never react to one another, and a crowded band would
// otherwise report thousands of fish-on-fish overlaps a second that nobody reads.
constexpr std::uint16_t kFishCategory = 0x0002;
constexpr std::uint16_t kShieldCategory = 0x0004;
constexpr std::uint16_t kFishMask = static_cast<std::uint16_t>(0xFFFF & ~(kFishCategory | kShieldCategory));

/// The surface trigger: 1 unit thick, centred on y = 0. A fish moves at most 0.08 units per
/// physics step, so it cannot pass through without a contact.
constexpr float kSurfaceThickness = 1.0f;

/// Bait: about the size of a level-1 fish's head, so it reads as food, not as a fish.
constexpr float kBaitSize = 0.9f;
/// The attraction area's radius at release, world units: a little more than the roaming area of
/// most level-1 to level-3 fish, so a bait draws the fish around it, not a whole band.
constexpr float kBaitAttractionRadius = 7.0f;
constexpr float kBaitCountTextSize = 1.2f;  ///< the countdown's letters, world units
/// Bait looks per level 2..5: warmer and brighter the higher the level.
constexpr std::uint32_t kBaitColours[4] = {0xF2A65A, 0xEF6F6C, 0xD65DB1, 0xFFD23F};

/// The catch particle's picture size at particle scale 1 (the pool scales it by 1.5 to 4 with the
/// fish's level); about a level-1 fish long, so the smallest catch still shows a clear splash.
constexpr float kParticleSize = 1.6f;
/// Seconds (scaled) a splash ring or gold burst plays: long enough to read, over before the
/// harpoon is pulled back. The target burst plays in the slow motion, so it lasts about 2 s.
constexpr float kParticleSeconds = 0.6f;

// The catch panel's fish picture and the time-attack strip's, in reference units.
constexpr glm::vec2 kFishImgSize{180.0f, 140.0f};
constexpr glm::vec2 kFishImgPictureSize{160.0f, 110.0f};
constexpr glm::vec2 kTimeAttackImgSize{96.0f, 80.0f};
constexpr glm::vec2 kTimeAttackImgPictureSize{88.0f, 64.0f};

// ---- Pictures the sea owns ----

/// Owns the sea's pictures for as long as the scene lives (sprites point into them).
class SeaPictures : public engine::Cloneable<SeaPictures> {
public:
    std::shared_ptr<const SeaArt> art;
    std::shared_ptr<std::vector<Picture>> baits;  ///< levels 2..5
    const char* TypeName() const override { return "SeaPictures"; }
};

Picture MakeBaitPicture(int level, std::uint32_t rgb) {
    Picture p("BAIT_LV" + std::to_string(level), 48, 48);
    engine::render::Painter painter(p);
    const Color body = engine::render::Rgb(rgb);
    painter.FillEllipse({24, 22}, {15, 15},
                        engine::render::Paint::Radial({19, 28}, 18, Color(1, 1, 1, 1), body));
    painter.Line({24, 37}, {24, 46}, 3.0f, Color(0.25f, 0.25f, 0.3f, 1.0f));  // the line it hangs from
    return p;
}

// ---- The particle player ----

/// Plays its object's picture once when shown: the picture grows from half size to full and fades
/// out, then stays hidden until the pool shows the particle again.
class CatchBurst : public engine::Cloneable<CatchBurst> {
public:
    engine::render::SpriteRenderer* sprite = nullptr;  ///< scene-set, on the same object
    float seconds = kParticleSeconds;
    glm::vec2 size{kParticleSize};
    float spinDegreesPerSecond = 0.0f;

    const char* TypeName() const override { return "CatchBurst"; }
    void RemapReferences(const engine::CloneMap& map) override { engine::ui::RemapComponentRef(sprite, map); }

protected:
    void OnEnable() override {
        elapsed_ = 0.0f;
        Show(0.0f);
    }
    void Update() override {
        if (elapsed_ >= seconds) return;
        elapsed_ += engine().time.deltaTime;
        Show(std::min(1.0f, elapsed_ / std::max(seconds, 1e-3f)));
    }

private:
    void Show(float t) {
        if (!sprite) return;
        const float grow = 1.0f - (1.0f - t) * (1.0f - t);  // fast out, soft landing
        sprite->size = size * (0.5f + 0.5f * grow);
        sprite->color.a = 1.0f - t;
        transform()->localEulerAngles.z = spinDegreesPerSecond * elapsed_;
    }
    float elapsed_ = 0.0f;
};

// ---- Builders ----

GameObject* SpriteObject(engine::Scene& scene, const std::string& name, GameObject* parent,
                         const Picture* picture, glm::vec2 size, int order) {
    GameObject* obj = scene.CreateObject(name, parent);
    auto* sr = obj->AddComponent<engine::render::SpriteRenderer>();
    sr->sprite = picture;
    sr->size = size;
    sr->sortingOrder = order;
    return obj;
}

/// A trigger of `shape` on `obj`, in the shape's local units.
engine::Collider* AddShape(GameObject* obj, const art::ColliderShape& shape) {
    engine::Collider* collider = nullptr;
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
    collider->isTrigger = true;
    collider->offset = shape.centre;
    return collider;
}

std::string TemplateName(int num) {
    // "FISH_LV1_001" -> "Fish_lv1_001"
    std::string id = FishData::SpeciesIdOfNumber(num);
    std::string name = "Fish_lv" + id.substr(7);
    return name;
}

GameObject* MakeFishTemplate(engine::Scene& scene, GameObject* parent, int num, const art::SpeciesArt& art) {
    GameObject* fishObj =
        SpriteObject(scene, TemplateName(num), parent, &art.picture, art.worldSize, kFishOrder);
    fishObj->tag = "FISH";
    auto* fish = fishObj->AddComponent<Fish>();
    fish->FishNum = num;
    fishObj->AddComponent<engine::physics::Rigidbody>()->isKinematic = true;
    engine::Collider* body = AddShape(fishObj, art.body);
    body->categoryBits = kFishCategory;
    body->maskBits = kFishMask;
    fish->fishCollider = body;
    if (art.hasShield) {
        GameObject* shield =
            SpriteObject(scene, "Shield", fishObj, &art.shieldPicture, art.worldSize, kShieldOrder);
        shield->tag = "SHIELD";
        engine::Collider* plate = AddShape(shield, art.shield);
        plate->categoryBits = kShieldCategory;
        plate->maskBits = kFishMask;
        fish->shield = shield;
    }
    fishObj->SetActive(false);
    return fishObj;
}

GameObject* MakeBaitTemplate(engine::Scene& scene, GameObject* parent, int level, const Picture& look,
                             const art::ParticleArt& particles) {
    GameObject* bait = SpriteObject(scene, "Lv" + std::to_string(level) + "_bait", parent, &look,
                                    glm::vec2(kBaitSize), kBaitOrder);
    bait->tag = "BAIT";
    // Kinematic: a released bait stays where it was let go, so the player sees where fish gather.
    bait->AddComponent<engine::physics::Rigidbody>()->isKinematic = true;
    auto* sphere = bait->AddComponent<engine::physics::CircleCollider>();
    sphere->isTrigger = true;
    sphere->radius = kBaitAttractionRadius;
    sphere->SetEnabled(false);  // off until the bait is released
    GameObject* count = scene.CreateObject("CountText", bait);
    count->transform()->localPosition = glm::vec3(0.0f, 1.2f, 0.0f);
    auto* text = count->AddComponent<engine::render::WorldText>();
    text->size = kBaitCountTextSize;
    text->sortingOrder = kBaitOrder + 1;
    count->SetActive(false);
    GameObject* area = SpriteObject(scene, "AreaParticle", bait, &particles.baitArea,
                                    glm::vec2(2.0f * kBaitAttractionRadius), kBaitOrder - 1);
    area->GetComponent<engine::render::SpriteRenderer>()->color = Color(1.0f, 1.0f, 1.0f, 0.25f);
    area->SetActive(false);
    GameObject* water = SpriteObject(scene, "WaterParticle", bait, &particles.bubble,
                                     glm::vec2(1.6f * kBaitSize), kBaitOrder - 1);
    water->SetActive(false);
    bait->SetActive(false);
    return bait;
}

/// A UI picture: a rounded backdrop whose first child shows the species picture (set when used).
GameObject* MakeFishImageTemplate(engine::Scene& scene, GameObject* parent, const char* name, glm::vec2 size,
                                  glm::vec2 pictureSize) {
    GameObject* obj = scene.CreateObject(name, parent);
    obj->AddComponent<engine::ui::RectTransform>()->sizeDelta = size;
    auto* back = obj->AddComponent<engine::ui::Image>();
    back->color = Color(1.0f, 1.0f, 1.0f, 0.85f);
    back->cornerRadius = 0.18f * std::min(size.x, size.y);
    back->raycastTarget = false;
    GameObject* picture = scene.CreateObject("FishPicture", obj);
    picture->AddComponent<engine::ui::RectTransform>()->sizeDelta = pictureSize;
    auto* image = picture->AddComponent<engine::ui::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    obj->SetActive(false);
    return obj;
}

GameObject* MakeParticleTemplate(engine::Scene& scene, GameObject* parent, const char* name,
                                 const Picture& picture, float spin) {
    GameObject* obj = SpriteObject(scene, name, parent, &picture, glm::vec2(kParticleSize), kParticleOrder);
    auto* burst = obj->AddComponent<CatchBurst>();
    burst->sprite = obj->GetComponent<engine::render::SpriteRenderer>();
    burst->spinDegreesPerSecond = spin;
    obj->SetActive(false);
    return obj;
}

}  // namespace

std::shared_ptr<const SeaArt> MakeSeaArt(const art::FishRecipeBook& recipes) {
    auto seaArt = std::make_shared<SeaArt>();
    seaArt->species = art::MakeSpeciesArt(recipes);
    seaArt->particles = art::MakeParticleArt();
    return seaArt;
}

Sea BuildSea(engine::Scene& scene, const FishData& catalogue, const SeaOptions& options) {
    if (catalogue.FishDataList.size() != static_cast<std::size_t>(FishData::kSpeciesCount))
        scene.engine().log.Error("BuildSea: the catalogue holds " +
                                 std::to_string(catalogue.FishDataList.size()) +
                                 " rows, not 45; fish without a row keep their template values");

    GameObject* assetsObj = scene.CreateObject("SeaPictures");
    auto* pictures = assetsObj->AddComponent<SeaPictures>();
    pictures->art =
        options.art ? options.art
                    : MakeSeaArt(art::FishRecipeBook::LoadFromAssets(options.assetDir, scene.engine().log));
    const std::vector<art::SpeciesArt>& species = pictures->art->species;
    const art::ParticleArt& particles = pictures->art->particles;
    pictures->baits = std::make_shared<std::vector<Picture>>();
    for (int level = 2; level <= 5; ++level)
        pictures->baits->push_back(MakeBaitPicture(level, kBaitColours[level - 2]));

    Sea sea;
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
                                 " species, not 45; the pool makes no copies of the missing ones");
    for (int num = 0; num < FishData::kSpeciesCount; ++num) {
        if (static_cast<std::size_t>(num) >= species.size()) break;
        sea.fishTemplates[static_cast<std::size_t>(num)] =
            MakeFishTemplate(scene, templates, num, species[static_cast<std::size_t>(num)]);
        pool.FishTemplates[static_cast<std::size_t>(num)] = sea.fishTemplates[static_cast<std::size_t>(num)];
    }
    GameObject** baitFields[] = {&pool.Lv2_bait, &pool.Lv3_bait, &pool.Lv4_bait, &pool.Lv5_bait};
    for (int level = 2; level <= 5; ++level)
        *baitFields[level - 2] = MakeBaitTemplate(
            scene, templates, level, (*pictures->baits)[static_cast<std::size_t>(level - 2)], particles);
    pool.FishImg = MakeFishImageTemplate(scene, templates, "FishImg", kFishImgSize, kFishImgPictureSize);
    pool.timeAttackFishImg = MakeFishImageTemplate(scene, templates, "TimeAttackFishImg", kTimeAttackImgSize,
                                                   kTimeAttackImgPictureSize);
    pool.huntParticle = MakeParticleTemplate(scene, templates, "HuntParticle", particles.splashRing, 0.0f);
    pool.targetParticle =
        MakeParticleTemplate(scene, templates, "TargetParticle", particles.goldBurst, 90.0f);

    // The water surface: a static trigger along y = 0 over the whole sea.
    sea.surface = scene.CreateObject("SurfaceTrigger");
    sea.surface->tag = "SURFACE";
    sea.surface->transform()->localPosition =
        glm::vec3(0.5f * (values::kSeaLeft + values::kSeaRight), 0.0f, 0.0f);
    auto* water = sea.surface->AddComponent<engine::physics::BoxCollider>();
    water->isTrigger = true;
    water->size = glm::vec2(values::kSeaRight - values::kSeaLeft, kSurfaceThickness);
    return sea;
}

}  // namespace scenes
