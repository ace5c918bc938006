#pragma once
// A UI picture or a plain coloured panel filling its RectTransform. Plain panels can have rounded
// corners; pictures with a nine-slice border can stretch without distorting their corners; a
// filled image shows a part of itself (a gauge, a radial timer).

#include "engine/render/Picture.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class Image : public Cloneable<Image>, public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    /// fillOrigin values: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    /// Radial360 0 bottom, 1 right, 2 top, 3 left.
    static constexpr int kOriginLeft = 0, kOriginRight = 1, kOriginBottom = 0, kOriginTop = 1;

    const char* TypeName() const override { return "Image"; }

    const render::Picture* sprite = nullptr;  ///< not owned; must outlive the scene. nullptr: plain colour
    /// Corner radius of a plain-colour image in reference units (0: square corners).
    float cornerRadius = 0.0f;
    /// Sliced uses the picture's border (nine-slice) and rounded corners of plain images in every type.
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;    ///< 0..1, used when type is Filled
    int fillOrigin = 0;         ///< see kOrigin*; out-of-range values count as 0
    bool fillClockwise = true;  ///< Radial360 only
    /// Keeps the picture's aspect ratio, centred in the rect (Simple and Filled types).
    bool preserveAspect = false;
};

}  // namespace engine::ui
