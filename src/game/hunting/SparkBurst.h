#pragma once
// A short burst of light or water at one point of the world: a flash that swells and fades, and
// pieces thrown out along fixed directions of an arc, falling back under `gravity`. The shot plays
// one where the harpoon glances off a shield and one where it goes into or comes out of the water.
// The pieces are made with the scene and reused; the pattern is fixed, not random, so a burst never
// takes a number from the game's random sequence.

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"

namespace engine::render {
class SpriteRenderer;
}

class SparkBurst : public engine::Cloneable<SparkBurst> {
public:
    /// What a burst marks; each role has one live burst.
    enum class Role { ShieldHit, WaterSplash };
    static SparkBurst* Of(Role role);

    /// The child of a fish's shield object that shows the plate lit: a sprite of the plate's shape,
    /// inactive until a hit.
    static constexpr const char* kShieldFlashChild = "ShieldFlash";

    Role role = Role::ShieldHit;
    engine::render::SpriteRenderer* flash = nullptr;      ///< scene-set; may be null
    std::vector<engine::render::SpriteRenderer*> pieces;  ///< scene-set
    float seconds = 0.45f;                                ///< real seconds a burst lasts
    float flashSize = 1.6f;                               ///< world units across at its largest
    float flashAspect = 1.0f;                             ///< its height over its width
    float pieceSize = 0.35f;                              ///< world units at the start
    float reach = 1.4f;                                   ///< world units a piece travels
    float arcFromDegrees = 0.0f;                          ///< the arc the pieces fly along
    float arcToDegrees = 360.0f;
    glm::vec2 gravity{0.0f, 0.0f};  ///< world units per second squared

    ~SparkBurst() override;
    const char* TypeName() const override { return "SparkBurst"; }
    void Fields(engine::FieldVisitor& v) override;

    /// Starts a burst at `at` (a burst still running starts over there). `lit` (may be null): a sprite
    /// shown at once and faded out with the flash, such as the plate that was struck; a burst that
    /// starts over puts out the one before.
    void Play(glm::vec3 at, engine::render::SpriteRenderer* lit = nullptr);
    bool playing() const { return elapsed_ >= 0.0f; }
    int plays() const { return plays_; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Place(float u);
    void Hide();

    engine::render::SpriteRenderer* lit_ = nullptr;
    glm::vec3 at_{0.0f};
    float elapsed_ = -1.0f;
    int plays_ = 0;
};
