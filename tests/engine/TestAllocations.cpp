// The allocation counter behind TestAllocations.h. The sanitizer build counts through the
// sanitizer's malloc hooks. Other builds count at malloc itself, which this definition takes over
// from the C library and hands on to it: every operator new ends there, whatever replacement of
// operator new another file brings.

#include "TestAllocations.h"

#include <cstddef>

namespace test_allocations {
std::atomic<long long> gAllocations{0};
bool& Counting() {
    static thread_local bool counting = false;
    return counting;
}
}  // namespace test_allocations

#if defined(__SANITIZE_ADDRESS__)
// Declared here rather than through <sanitizer/allocator_interface.h>, which GCC does not install.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
void CountMalloc(const volatile void*, std::size_t) {
    if (test_allocations::Counting()) test_allocations::gAllocations.fetch_add(1, std::memory_order_relaxed);
}
void IgnoreFree(const volatile void*) {}
const bool gHooksInstalled = __sanitizer_install_malloc_and_free_hooks(CountMalloc, IgnoreFree) != 0;
}  // namespace
#else
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size) noexcept {
    if (test_allocations::Counting()) test_allocations::gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
#endif
