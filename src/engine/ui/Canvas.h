#pragma once
// The root of a UI tree: everything under the object that carries it is UI, drawn over the world
// on the reference canvas. Canvases draw in sortingOrder (higher on top); a Canvas inside another
// canvas's tree is drawn as part of that tree.

#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Scene;
}

namespace engine::ui {

class Canvas : public Cloneable<Canvas> {
public:
    const char* TypeName() const override { return "Canvas"; }

    int sortingOrder = 0;  ///< higher draws later and takes pointer hits first; ties: creation order

    /// The enabled root canvases on active objects, in draw order (sortingOrder, then creation).
    /// `out` is cleared first and reused, so a caller that keeps it does not allocate per frame.
    static void CollectRoots(const Scene& scene, std::vector<Canvas*>& out);
};

}  // namespace engine::ui
