#pragma once
// Counts heap allocations made through operator new in this benchmark binary, so a benchmark can
// report allocations per frame. Include in exactly one .cpp of a binary (it replaces operator new).

// GCC sees the replaced operator delete call free() on memory from the replaced operator new and,
// inlining both, cannot tell they pair up; they do.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> gAllocations{0};
inline std::atomic<long long> gAllocatedBytes{0};
inline long long Allocations() {
    return gAllocations.load(std::memory_order_relaxed);
}
/// Bytes asked of operator new so far (what was asked, not what the allocator rounded it up to).
inline long long AllocatedBytes() {
    return gAllocatedBytes.load(std::memory_order_relaxed);
}
inline void Count(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gAllocatedBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
}
}  // namespace bench

void* operator new(std::size_t size) {
    bench::Count(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    bench::Count(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t al) {
    bench::Count(size);
    if (void* p = std::aligned_alloc(static_cast<std::size_t>(al), (size + static_cast<std::size_t>(al) - 1) &
                                                                       ~(static_cast<std::size_t>(al) - 1)))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
