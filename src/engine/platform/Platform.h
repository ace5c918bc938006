#pragma once
// PLACEHOLDER until the platform module lands.
namespace engine { class Platform { public: void Poll() {} }; }
