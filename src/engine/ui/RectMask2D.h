#pragma once
// Clips everything under its object to the object's rect, for drawing and for pointer hits: the
// viewport of a scroll view carries one so the list does not spill over the panel.

#include "engine/scene/Component.h"

namespace engine::ui {

class RectMask2D : public Cloneable<RectMask2D> {
public:
    const char* TypeName() const override { return "RectMask2D"; }
};

}  // namespace engine::ui
