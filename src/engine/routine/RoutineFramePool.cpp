#include "engine/routine/RoutineFramePool.h"

#include <array>
#include <mutex>
#include <new>

#include "engine/memory/Poison.h"

namespace engine {

namespace {

constexpr std::size_t kSmallestClass = 128;
constexpr std::size_t kClassCount = 8;  // 128 B .. 16 KiB

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    // Routines run on the main thread, but a lock costs nothing uncontended and keeps a stray
    // worker-thread routine from corrupting the lists.
    std::mutex mutex;
    std::array<FreeBlock*, kClassCount> heads{};
    std::array<std::size_t, kClassCount> freeCount{};  ///< blocks on each free list
    RoutineFramePool::Stats stats;
};

Pool& ThePool() {
    // Never destroyed: frames of static-lifetime routines may be released during static destruction.
    static Pool* pool = new Pool;
    return *pool;
}

/// The size class holding `bytes`, or kClassCount when it is too large for the pool.
std::size_t ClassOf(std::size_t bytes) {
    std::size_t size = kSmallestClass;
    for (std::size_t c = 0; c < kClassCount; ++c, size <<= 1)
        if (bytes <= size) return c;
    return kClassCount;
}

std::size_t ClassBytes(std::size_t c) {
    return kSmallestClass << c;
}

}  // namespace

void* RoutineFramePool::Allocate(std::size_t bytes) {
    Pool& pool = ThePool();
    const std::size_t c = ClassOf(bytes);
    std::lock_guard<std::mutex> lock(pool.mutex);
    ++pool.stats.blocksInUse;
    if (c == kClassCount) {
        ++pool.stats.systemAllocations;
        return ::operator new(bytes);
    }
    if (FreeBlock* block = pool.heads[c]) {
        SALTLINE_UNPOISON(block + 1, ClassBytes(c) - sizeof(FreeBlock));
        pool.heads[c] = block->next;
        --pool.freeCount[c];
        return block;
    }
    ++pool.stats.systemAllocations;
    return ::operator new(ClassBytes(c));
}

void RoutineFramePool::Release(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    Pool& pool = ThePool();
    const std::size_t c = ClassOf(bytes);
    std::lock_guard<std::mutex> lock(pool.mutex);
    --pool.stats.blocksInUse;
    if (c == kClassCount) {
        ::operator delete(block);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    free->next = pool.heads[c];
    pool.heads[c] = free;
    ++pool.freeCount[c];
    // A routine frame touched after its routine ended is then caught by the address sanitizer. The
    // link stays readable so that the leak checker still sees the free blocks as reachable.
    SALTLINE_POISON(free + 1, ClassBytes(c) - sizeof(FreeBlock));
}

void RoutineFramePool::Reserve(std::size_t perClass) {
    constexpr std::size_t kLargestReserved = 2048;
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    for (std::size_t c = 0; c < kClassCount && ClassBytes(c) <= kLargestReserved; ++c) {
        while (pool.freeCount[c] < perClass) {
            ++pool.stats.systemAllocations;
            auto* free = static_cast<FreeBlock*>(::operator new(ClassBytes(c)));
            free->next = pool.heads[c];
            pool.heads[c] = free;
            ++pool.freeCount[c];
            SALTLINE_POISON(free + 1, ClassBytes(c) - sizeof(FreeBlock));
        }
    }
}

RoutineFramePool::Stats RoutineFramePool::stats() {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    return pool.stats;
}

}  // namespace engine
