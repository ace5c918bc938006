#pragma once
// A polyline drawn as a ribbon in the world: the aiming guide and the harpoon rope. Width goes
// from startWidth at the first point to endWidth at the last along the length. With a texture the
// picture repeats every tileLength world units along the line (a dashed guide is a picture with
// one dash and one gap); without, the ribbon is its colour with softened edges.

#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Picture.h"
#include "engine/scene/Component.h"

namespace engine::render {

class LineRenderer : public Cloneable<LineRenderer> {
public:
    static constexpr int kMaxPoints = 1024;  ///< SetPointCount clamps to this

    const char* TypeName() const override { return "LineRenderer"; }

    /// World points (or local to the object when useWorldSpace is false). Prefer SetPoint over
    /// rebuilding the vector: it keeps the storage.
    std::vector<glm::vec3> points;
    bool useWorldSpace = true;
    float startWidth = 0.1f;  ///< world units
    float endWidth = 0.1f;    ///< world units
    Color color{1.0f};
    const Picture* texture = nullptr;  ///< not owned; repeated along the line. nullptr: plain colour
    float tileLength = 1.0f;           ///< world units per repeat of the texture; <= 0 stretches it once
    int sortingOrder = 0;

    int pointCount() const { return static_cast<int>(points.size()); }
    /// Resizes to `count` points (clamped to 0..kMaxPoints); new points are at the origin.
    void SetPointCount(int count);
    /// Sets point `index`; an index outside 0..pointCount()-1 is ignored.
    void SetPoint(int index, const glm::vec3& p);
    /// Point `index` in world space; the origin when out of range.
    glm::vec3 WorldPoint(int index) const;
};

}  // namespace engine::render
