#pragma once
// Opens and closes one panel of the screens (the settings panel): the scene binds its menu and close
// buttons to it. The panel shows in the state dump's objects under its own name.

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

namespace scenes {

class PanelToggle : public engine::Cloneable<PanelToggle> {
public:
    engine::GameObject* panel = nullptr;

    void Open() {
        if (panel) panel->SetActive(true);
    }
    void Close() {
        if (panel) panel->SetActive(false);
    }
    const char* TypeName() const override { return "PanelToggle"; }
    void Fields(engine::FieldVisitor& v) override {
        v.Ref(panel ? std::string_view(panel->name) : std::string_view("panel"), panel);
    }
};

}  // namespace scenes
