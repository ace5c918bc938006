#pragma once
// Keeps a full-canvas group inside the screen's safe area: clear of a notch or camera cut-out at the
// top and a gesture bar at the bottom (engine::Screen's insets). Put it on the group that holds a
// screen's badges and buttons; backdrops that should reach the edges stay outside it.

#include "engine/scene/Component.h"

namespace engine::ui {

class SafeArea : public Cloneable<SafeArea> {
public:
    const char* TypeName() const override { return "SafeArea"; }

protected:
    void Awake() override { Apply(); }
    void LateUpdate() override { Apply(); }  // the window may have changed shape

private:
    void Apply();
};

}  // namespace engine::ui
