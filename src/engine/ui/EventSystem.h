#pragma once
// PLACEHOLDER until the ui module lands.
namespace engine { class Scene; namespace ui { class EventSystem { public: void Deliver(Scene&) {} }; } }
