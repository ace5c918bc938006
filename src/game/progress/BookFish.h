#pragma once
// One entry of the fish book: a completed tap on an entry shown in colour opens its card; a black
// (never caught) entry does not react.

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

class BookFish : public engine::Cloneable<BookFish>, public engine::ui::IPointerClickHandler {
public:
    const char* TypeName() const override { return "BookFish"; }
    void OnPointerClick(const engine::ui::PointerEventData& data) override;
};
