#include "engine/memory/ClassSlabs.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SALTLINE_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define SALTLINE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define SALTLINE_POISON(p, n) ((void)(p), (void)(n))
#define SALTLINE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::memory {

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kLine = 64;
constexpr std::size_t kFirstChunkBlocks = 8;
constexpr std::size_t kLargestChunk = 64 * 1024;

std::size_t Stride(std::size_t bytes) {
    return std::max<std::size_t>(kAlign, (bytes + kAlign - 1) & ~(kAlign - 1));
}

struct FreeBlock {
    FreeBlock* next;
};

}  // namespace

class Slab {
public:
    std::size_t stride = 0;  ///< 0 until a type's slab hands out its first block
    FreeBlock* free = nullptr;
    char* bump = nullptr;  ///< the newest chunk's first block never handed out
    char* bumpEnd = nullptr;
    std::size_t live = 0;
    std::size_t nextChunkBlocks = kFirstChunkBlocks;
    std::vector<void*> chunks;  ///< as the heap gave them, to give back
};

namespace {

struct ChunkSpan {
    std::uintptr_t end;
    Slab* slab;
};

struct Heap {
    std::mutex mutex;
    std::unordered_map<std::type_index, Slab*> byType;
    std::unordered_map<std::size_t, Slab*> bySize;
    std::map<std::uintptr_t, ChunkSpan> spans;  ///< by the address of each chunk's first block
    SlabStats stats;
};

Heap& TheHeap() {
    // Never destroyed: objects of static lifetime may be freed during static destruction.
    static Heap* heap = new Heap;
    return *heap;
}

thread_local Slab* tNext = nullptr;

Slab* SizeSlab(Heap& heap, std::size_t stride) {
    Slab*& slab = heap.bySize[stride];
    if (!slab) {
        slab = new Slab;
        slab->stride = stride;
    }
    return slab;
}

void Grow(Heap& heap, Slab& slab) {
    const std::size_t blocks =
        std::max<std::size_t>(1, std::min(slab.nextChunkBlocks, kLargestChunk / slab.stride));
    slab.nextChunkBlocks = blocks * 2;
    const std::size_t bytes = blocks * slab.stride;
    // The first block on a line of its own, so that a class's blocks cross the fewest lines.
    void* raw = ::operator new(bytes + kLine);
    char* first = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(raw) + kLine - 1) & ~(kLine - 1));
    slab.chunks.push_back(raw);
    slab.bump = first;
    slab.bumpEnd = first + bytes;
    heap.spans.emplace(reinterpret_cast<std::uintptr_t>(first),
                       ChunkSpan{reinterpret_cast<std::uintptr_t>(first + bytes), &slab});
    ++heap.stats.chunks;
    heap.stats.reservedBytes += bytes + kLine;
    SALTLINE_POISON(raw, bytes + kLine);
}

/// Every chunk of a slab whose last block came back returns to the heap.
void Empty(Heap& heap, Slab& slab) {
    for (void* raw : slab.chunks) {
        const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(raw) + kLine - 1) & ~(kLine - 1);
        const auto span = heap.spans.find(first);
        const std::size_t bytes = span->second.end - span->first;
        heap.spans.erase(span);
        --heap.stats.chunks;
        heap.stats.reservedBytes -= bytes + kLine;
        SALTLINE_UNPOISON(raw, bytes + kLine);
        ::operator delete(raw);
    }
    slab.chunks.clear();
    slab.free = nullptr;
    slab.bump = slab.bumpEnd = nullptr;
    slab.nextChunkBlocks = kFirstChunkBlocks;
}

void* Take(Heap& heap, Slab& slab) {
    void* block = nullptr;
    if (FreeBlock* f = slab.free) {
        SALTLINE_UNPOISON(f, slab.stride);
        slab.free = f->next;
        block = f;
    } else {
        if (slab.bump == slab.bumpEnd) Grow(heap, slab);
        block = slab.bump;
        slab.bump += slab.stride;
        SALTLINE_UNPOISON(block, slab.stride);
    }
    ++slab.live;
    ++heap.stats.liveBlocks;
    return block;
}

Slab* Holding(const Heap& heap, const void* block) {
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    auto it = heap.spans.upper_bound(at);
    if (it == heap.spans.begin()) return nullptr;
    --it;
    return at < it->second.end ? it->second.slab : nullptr;
}

}  // namespace

Slab* SlabOf(std::type_index type) {
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> lock(heap.mutex);
    Slab*& slab = heap.byType[type];
    if (!slab) slab = new Slab;
    return slab;
}

NextFrom::NextFrom(Slab* slab) {
    tNext = slab;
}
NextFrom::~NextFrom() {
    tNext = nullptr;
}

void* Allocate(std::size_t bytes) {
    Slab* slab = tNext;
    tNext = nullptr;
    return AllocateIn(slab, bytes);
}

void* AllocateIn(Slab* slab, std::size_t bytes) {
    if (bytes > kLargestSlabBlock) return ::operator new(bytes);
    const std::size_t stride = Stride(bytes);
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> lock(heap.mutex);
    // A type's slab takes the size of its first block; a block of another size (a class derived
    // from the one named, say) goes to the slab of its size rather than misfit.
    if (slab && slab->stride == 0) slab->stride = stride;
    if (!slab || slab->stride != stride) slab = SizeSlab(heap, stride);
    return Take(heap, *slab);
}

void Release(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes > kLargestSlabBlock) {
        ::operator delete(block);
        return;
    }
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> lock(heap.mutex);
    Slab* slab = Holding(heap, block);
    if (!slab) {
        ::operator delete(block);  // not one of ours (never expected; the heap's own, then)
        return;
    }
    --heap.stats.liveBlocks;
    if (--slab->live == 0) {
        Empty(heap, *slab);
        return;
    }
    auto* f = static_cast<FreeBlock*>(block);
    f->next = slab->free;
    slab->free = f;
    // A block touched after its object went is then caught by the address sanitizer; the link
    // stays readable for the list.
    SALTLINE_POISON(reinterpret_cast<char*>(f) + sizeof(FreeBlock), slab->stride - sizeof(FreeBlock));
}

SlabStats Stats() {
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> lock(heap.mutex);
    return heap.stats;
}

const Slab* SlabHolding(const void* block) {
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> lock(heap.mutex);
    return Holding(heap, block);
}

}  // namespace engine::memory
