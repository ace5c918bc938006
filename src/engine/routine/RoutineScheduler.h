#pragma once
// PLACEHOLDER until the routine module lands.
#include "engine/routine/Routine.h"
namespace engine { class Engine; class RoutineScheduler { public: void Attach(Engine&) {} void Clear() {} void Resume() {} void StopAll(Component*) {} RoutineHandle Start(Component*, Routine) { return {}; } void Stop(RoutineHandle) {} }; }
