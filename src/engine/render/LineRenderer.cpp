/*
 * Resizes, writes and reads a line's points, with a bad count clamped and a bad index tolerated
 * rather than failing.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/scene/Transform.h"

namespace engine::render {

void LineRenderer::SetPointCount(int count) {
    // The clamp comes before the cast, since a negative count would otherwise become a huge size.
    points.resize(static_cast<std::size_t>(std::clamp(count, 0, kMaxPoints)), glm::vec3(0.0f));
}

void LineRenderer::SetPoint(int index, const glm::vec3& p) {
    if (index < 0 || index >= pointCount()) return;
    points[static_cast<std::size_t>(index)] = p;
}

glm::vec3 LineRenderer::WorldPoint(int index) const {
    if (index < 0 || index >= pointCount()) return glm::vec3(0.0f);
    const glm::vec3& p = points[static_cast<std::size_t>(index)];
    return useWorldSpace ? p : transform()->TransformPoint(p);
}

}  // namespace engine::render
