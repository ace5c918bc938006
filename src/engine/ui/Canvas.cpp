#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine::ui {

namespace {
bool HasCanvasAncestor(const GameObject& obj) {
    for (const Transform* t = obj.transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return true;
    return false;
}
}  // namespace

void Canvas::CollectRoots(const Scene& scene, std::vector<Canvas*>& out) {
    out.clear();
    for (Component* c : scene.components())
        if (auto* canvas = dynamic_cast<Canvas*>(c);
            canvas && canvas->isActiveAndEnabled() && !HasCanvasAncestor(*canvas->gameObject()))
            out.push_back(canvas);
    // scene.components() is in creation order, so a stable order on sortingOrder keeps creation
    // order for ties; insertion sort keeps it without the scratch buffer std::stable_sort takes.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j - 1]->sortingOrder > out[j]->sortingOrder; --j)
            std::swap(out[j - 1], out[j]);
}

}  // namespace engine::ui
