#pragma once
// Sizes its object to what the layout group on the same object needs, on the axes asked for: the
// content of a scroll view grows with the rows put into it.

#include "engine/scene/Component.h"

namespace engine::ui {

class ContentSizeFitter : public Cloneable<ContentSizeFitter> {
public:
    enum class FitMode { Unconstrained, PreferredSize };

    const char* TypeName() const override { return "ContentSizeFitter"; }

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    /// Resizes now (also done every LateUpdate). Without a RectTransform and an enabled layout
    /// group on the object it does nothing.
    void SetLayout();

protected:
    void LateUpdate() override { SetLayout(); }
};

}  // namespace engine::ui
