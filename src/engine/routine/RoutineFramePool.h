#pragma once
// Where routine frames live. A coroutine frame is one heap block per routine; games start routines
// all the time (every hit effect, every screen fade), so finished frames are kept on free lists by
// size class and handed to the next routine of that class. After warm-up, starting a routine never
// reaches the system allocator. Blocks are never given back: the high-water mark stays reserved.

#include <cstddef>

namespace engine {

class RoutineFramePool {
public:
    /// Counters for benchmarks and tests.
    struct Stats {
        std::size_t systemAllocations = 0;  ///< blocks ever taken from the system allocator
        std::size_t blocksInUse = 0;        ///< frames currently alive
    };

    /// A block of at least `bytes` bytes, aligned for any frame. Frames above the largest size class
    /// (16 KiB) bypass the pool and go straight to the system allocator.
    static void* Allocate(std::size_t bytes);
    /// Returns a block from Allocate; `bytes` must be the size it was asked with.
    static void Release(void* block, std::size_t bytes) noexcept;
    static Stats stats();
    /// Tops the free list of every size class up to 2 KiB up to `perClass` blocks, so that the
    /// first routines of a kind started during play (a camera's zoom, an effect) find their frame
    /// ready. Called when a scheduler is attached, before the first frame.
    static void Reserve(std::size_t perClass);
};

}  // namespace engine
