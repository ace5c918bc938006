#pragma once
// Turns a FishRecipe into a SpeciesArt: the picture, the shield's picture and the collider shapes.
//
// The recipe is drawn twice: once only to measure how far its shapes reach, then for real into
// pictures sized to fit with a clear border. Both passes run the same drawing code, so the
// picture never clips a fin that a designer made longer.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/Paint.h"
#include "engine/render/Painter.h"
#include "engine/render/Path.h"
#include "scenes/art/fish/FishRecipe.h"
#include "scenes/art/fish/SpeciesArt.h"

namespace scenes::art {

class FishPainter {
public:
    /// Draws `recipe` as a fish of `level` (1..6, clamped), naming the picture `name`. The level
    /// sets the picture's resolution; `seed` makes the scattered patterns (spots, blotches) differ
    /// between species with the same recipe values. Keeps scratch pictures between calls.
    SpeciesArt Make(const FishRecipe& recipe, int level, const std::string& name, unsigned seed);

private:
    enum class Layer { Fish, Pattern, Shield };

    // Geometry in fish units (see FishRecipe.h).
    float X(float u) const;
    float Centre(float u) const;
    float Half(float u, float height) const;
    float HalfTop(float u) const;
    float HalfBottom(float u) const;
    glm::vec2 Top(float u) const { return {X(u), Centre(u) + HalfTop(u)}; }
    glm::vec2 Bottom(float u) const { return {X(u), Centre(u) - HalfBottom(u)}; }
    float NoseX() const { return X(1.0f); }
    void BuildBody();
    void BuildProfileBody();
    void BuildRayBody();
    /// The body's lowest and highest y at `x` (both 0 outside it).
    void SpanAt(float x, float& low, float& high) const;
    glm::vec2 RandomPointInBody(float inset);
    void Cubic(std::vector<glm::vec2>& out, glm::vec2 p0, glm::vec2 c1, glm::vec2 c2, glm::vec2 p3) const;
    void Leaf(std::vector<glm::vec2>& out, glm::vec2 root, glm::vec2 tip, float width, float widest) const;
    float FinHeightAt(FinKind kind, float s, int j, int spines) const;
    /// 0..1 from the species' own sequence; `Reseed` restarts it per part, so both passes match.
    float Random();
    void Reseed(unsigned part) { random_ = seed_ ^ (part * 0x85EBCA6Bu + 1u); }

    // Drawing: fish units in, pixels out; while measuring only the bounds grow.
    glm::vec2 Map(glm::vec2 p) const { return origin_ + (p - centre_) * scale_; }
    float Px(float fishUnits) const { return fishUnits * scale_; }
    engine::render::Path ToPath(const std::vector<glm::vec2>& points, bool closed) const;
    void AddContour(engine::render::Path& path, const std::vector<glm::vec2>& points, bool closed) const;
    engine::render::Painter* PainterFor(Layer layer) const;
    void GrowByPath(Layer layer, const engine::render::Path& path, float padFish);
    void FillPath(Layer layer, const engine::render::Path& path, const engine::render::Paint& paint);
    void StrokePath(Layer layer, const engine::render::Path& path, float widthFish,
                    const engine::render::Paint& paint);
    void Fill(Layer layer, const std::vector<glm::vec2>& points, const engine::render::Paint& paint);
    void Stroke(Layer layer, const std::vector<glm::vec2>& points, bool closed, float widthFish,
                const engine::render::Paint& paint);
    void Ellipse(Layer layer, glm::vec2 centre, glm::vec2 radii, const engine::render::Paint& paint);
    void Line(Layer layer, glm::vec2 a, glm::vec2 b, float widthFish, const engine::render::Paint& paint);
    engine::render::Paint Linear(glm::vec2 a, const engine::render::Color& ca, glm::vec2 b,
                                 const engine::render::Color& cb) const;
    engine::render::Paint Radial(glm::vec2 c, float radius, const engine::render::Color& inner,
                                 const engine::render::Color& outer) const;
    float OutlineWidth() const;     ///< fish units
    float ClosedJawLength() const;  ///< a toothy closed mouth's line, fish units
    engine::render::Color OutlineColour() const;

    // The parts, back to front.
    void DrawAll();
    void DrawGlow();
    void DrawBill();
    void DrawTail();
    void DrawFin(const FinRecipe& fin, bool onTop);
    void DrawLionSpines(const FinRecipe& fin, bool onTop);
    void DrawThroat();
    void DrawBody();
    void DrawPattern(const PatternRecipe& pattern, unsigned part);
    void DrawBodyDetails();
    void CompositePattern();
    void DrawScutesAndFinlets();
    void DrawTeeth();
    void DrawPectoral();
    void DrawEyes();
    void DrawEye(Layer layer, glm::vec2 at, float radius);
    void DrawMouthLine();
    void DrawLureAndBarbel();
    void DrawShield();

    ColliderShape BodyCollider() const;
    ColliderShape ShieldCollider() const;
    glm::vec2 ToLocal(glm::vec2 fish) const { return (fish - centre_) * unitWorld_; }

    const FishRecipe* r_ = nullptr;
    int level_ = 1;
    unsigned random_ = 1;
    unsigned seed_ = 1;
    bool measuring_ = true;
    float scale_ = 64.0f;                                     ///< pixels per fish unit
    float unitWorld_ = 0.5f;                                  ///< world units per fish unit
    glm::vec2 origin_{0.0f};                                  ///< pixel position of `centre_`
    glm::vec2 centre_{0.0f};                                  ///< the fish-unit point at the picture's centre
    glm::vec2 boundsMin_{0.0f}, boundsMax_{0.0f};             ///< what the drawing reaches, fish units
    glm::vec2 bodyMin_{0.0f}, bodyMax_{0.0f};                 ///< the body outline's box, fish units
    int mouthFront_ = -1, mouthCorner_ = -1, mouthJaw_ = -1;  ///< indices into body_ of an open mouth
    float shieldFrom_ = 0.8f;                                 ///< station where the plate begins

    std::vector<glm::vec2> body_;    ///< the body outline, clockwise, fish units
    std::vector<glm::vec2> pts_;     ///< scratch outline
    std::vector<float> glow_;        ///< blurred body coverage, bottom row first
    std::vector<float> scratch_;     ///< one row or column of the blur
    engine::render::Picture mask_;   ///< the body's coverage, clipping the pattern layer
    engine::render::Picture layer_;  ///< patterns and shading before clipping
    engine::render::Painter* fish_ = nullptr;
    engine::render::Painter* pattern_ = nullptr;
    engine::render::Painter* shieldPainter_ = nullptr;
    engine::render::Painter* maskPainter_ = nullptr;
    engine::render::Picture* fishPicture_ = nullptr;
};

}  // namespace scenes::art
