#pragma once
// PLACEHOLDER until the tween module lands.
namespace engine { class Engine; class TweenManager { public: void Attach(Engine&) {} void Clear() {} void Advance() {} }; }
