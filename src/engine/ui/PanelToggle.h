#pragma once
// Opens and closes one panel (the settings panel): the scene binds a menu button and a close button
// to it. The panel shows in the state dump's objects under its own name.

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine::ui {

class PanelToggle : public Cloneable<PanelToggle> {
public:
    GameObject* panel = nullptr;  ///< shown by Open, hidden by Close; nullptr: both do nothing

    void Open() {
        if (panel) panel->SetActive(true);
    }
    void Close() {
        if (panel) panel->SetActive(false);
    }
    const char* TypeName() const override { return "PanelToggle"; }
    void Fields(FieldVisitor& v) override {
        v.Ref(panel ? std::string_view(panel->name) : std::string_view("panel"), panel);
    }
};

}  // namespace engine::ui
