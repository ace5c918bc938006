#pragma once
// Counts heap allocations made through operator new in this benchmark binary, so a benchmark can
// report allocations per frame. Include in exactly one .cpp of a binary (it replaces operator new).
// The totals count every thread; the Thread* counts only the calling thread's, so a benchmark can
// tell the frame thread's allocations from a worker's (a scene load, an HTTP transfer).

// GCC sees the replaced operator delete call free() on memory from the replaced operator new and,
// inlining both, cannot tell they pair up; they do.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> gAllocations{0};
inline std::atomic<long long> gAllocatedBytes{0};
inline thread_local long long tAllocations = 0;
inline thread_local long long tAllocatedBytes = 0;
/// Called on every allocation of the thread that set it (its own, thread_local), after counting;
/// for a benchmark that wants to see what allocates. It must not allocate through operator new.
inline thread_local void (*tOnAllocation)(std::size_t size) = nullptr;
/// True while operator new's own malloc runs on this thread, so that a benchmark which also counts
/// malloc can tell a C library's blocks from operator new's.
inline thread_local bool tInOperatorNew = false;
inline long long Allocations() {
    return gAllocations.load(std::memory_order_relaxed);
}
/// Bytes asked of operator new so far (what was asked, not what the allocator rounded it up to).
inline long long AllocatedBytes() {
    return gAllocatedBytes.load(std::memory_order_relaxed);
}
/// Allocations the calling thread made so far.
inline long long ThreadAllocations() {
    return tAllocations;
}
/// Bytes the calling thread asked of operator new so far.
inline long long ThreadAllocatedBytes() {
    return tAllocatedBytes;
}
inline void Count(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gAllocatedBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    ++tAllocations;
    tAllocatedBytes += static_cast<long long>(size);
    if (void (*hook)(std::size_t) = tOnAllocation) {
        tOnAllocation = nullptr;  // a hook that allocates after all must not recurse
        hook(size);
        tOnAllocation = hook;
    }
}
/// operator new's block from malloc, marked as operator new's.
inline void* Malloc(std::size_t size) {
    tInOperatorNew = true;
    void* p = std::malloc(size ? size : 1);
    tInOperatorNew = false;
    return p;
}
}  // namespace bench

void* operator new(std::size_t size) {
    bench::Count(size);
    if (void* p = bench::Malloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    bench::Count(size);
    if (void* p = bench::Malloc(size)) return p;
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
