#pragma once
// What the drawable UI components (Image, Text) share: a colour, whether they take pointer hits,
// and the tint a Button lays over them for its pressed and disabled looks. Mixed into a
// component class; the event system finds raycast targets through it.

#include "engine/render/Color.h"

namespace engine::ui {

class Graphic {
public:
    virtual ~Graphic() = default;

    render::Color color{1.0f};  ///< RGBA 0..1; multiplied by tint and the CanvasGroup alphas when drawn
    bool raycastTarget = true;  ///< takes pointer hits (and blocks what is under it)
    /// Set by a Button on its target graphic; multiplies color when drawn. Not a design value.
    render::Color tint{1.0f};

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
    Graphic& operator=(const Graphic&) = default;
};

}  // namespace engine::ui
