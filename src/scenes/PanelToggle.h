#pragma once
// Opens and closes one panel of the screens (the settings panel): the scene binds its menu and close
// buttons to it. The panel shows in the state dump's objects under its own name.

#include "engine/scene/Component.h"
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
    void DumpReferences(engine::ObjectRefs& refs) const override {
        if (panel) refs.push_back({"PanelToggle", panel->name, panel});
    }
    void RemapReferences(const engine::CloneMap& map) override { engine::RemapRef(panel, map); }
};

}  // namespace scenes
