#pragma once
// PLACEHOLDER until the web module lands.
namespace engine { class Web { public: void Poll() {} }; }
