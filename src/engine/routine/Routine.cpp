// PLACEHOLDER until the routine module lands.
#include "engine/routine/Routine.h"
namespace engine {
Routine::~Routine() {}
Routine& Routine::operator=(Routine&& o) noexcept { handle_ = o.Release(); return *this; }
void Routine::await_suspend(std::coroutine_handle<>) noexcept {}
}
