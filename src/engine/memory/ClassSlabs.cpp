#include "engine/memory/ClassSlabs.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "engine/memory/Poison.h"

namespace engine::memory {

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kLine = 64;
constexpr std::size_t kFirstChunkBlocks = 8;
// Chunks double from the first up to whole huge pages (2 MiB, where the system has them).
constexpr std::size_t kHugeChunk = 2 * 1024 * 1024;

std::size_t Stride(std::size_t bytes, std::size_t align) {
    return std::max<std::size_t>(align, (bytes + align - 1) & ~(align - 1));
}

struct FreeBlock {
    FreeBlock* next;
};

/// A block of the heap a slab cuts its blocks from.
struct Chunk {
    void* raw;          ///< as the heap gave it, to give back
    std::size_t asked;  ///< its size
    std::size_t align;  ///< of its first block
};

}  // namespace

class Slab {
public:
    std::size_t stride = 0;      ///< 0 until a type's slab hands out its first block
    std::size_t align = kAlign;  ///< of every block: kAlign or a line
    FreeBlock* free = nullptr;
    char* bump = nullptr;  ///< the newest chunk's first block never handed out
    char* bumpEnd = nullptr;
    std::size_t live = 0;
    std::size_t nextChunkBlocks = kFirstChunkBlocks;
    std::vector<Chunk> chunks;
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

/// Where a chunk of `bytes` starts in a block of the heap, aligned to `align`, and how much to ask.
struct ChunkPlan {
    std::size_t bytes, align, asked;
};

ChunkPlan PlanChunk(const Slab& slab) {
    const std::size_t wanted = slab.nextChunkBlocks * slab.stride;
    if (wanted >= kHugeChunk / 2) {
        // A slab this large is a sea's worth of one class: its chunks are whole huge pages, so that a
        // pass over the class needs a translation a few thousand objects rather than one every few.
        // Asked twice as large for the alignment: the part outside the page is never touched.
        return {kHugeChunk - kHugeChunk % slab.stride, kHugeChunk, 2 * kHugeChunk};
    }
    const std::size_t blocks = std::max<std::size_t>(1, slab.nextChunkBlocks);
    return {blocks * slab.stride, kLine, blocks * slab.stride + kLine};
}

void* FirstBlock(void* raw, std::size_t align) {
    return reinterpret_cast<void*>((reinterpret_cast<std::uintptr_t>(raw) + align - 1) & ~(align - 1));
}

void Grow(Heap& heap, Slab& slab) {
    const ChunkPlan plan = PlanChunk(slab);
    slab.nextChunkBlocks = std::min(slab.nextChunkBlocks * 2, kHugeChunk / slab.stride + 1);
    void* raw = ::operator new(plan.asked);
    char* first = static_cast<char*>(FirstBlock(raw, plan.align));
#if defined(__linux__)
    if (plan.align == kHugeChunk) (void)madvise(first, kHugeChunk, MADV_HUGEPAGE);  // a hint: refused is fine
#endif
    slab.chunks.push_back({raw, plan.asked, plan.align});
    slab.bump = first;
    slab.bumpEnd = first + plan.bytes;
    heap.spans.emplace(reinterpret_cast<std::uintptr_t>(first),
                       ChunkSpan{reinterpret_cast<std::uintptr_t>(first + plan.bytes), &slab});
    ++heap.stats.chunks;
    heap.stats.reservedBytes += plan.asked;
    SALTLINE_POISON(raw, plan.asked);
}

/// Every chunk of a slab whose last block came back returns to the heap.
void Empty(Heap& heap, Slab& slab) {
    for (const Chunk& chunk : slab.chunks) {
        heap.spans.erase(reinterpret_cast<std::uintptr_t>(FirstBlock(chunk.raw, chunk.align)));
        --heap.stats.chunks;
        heap.stats.reservedBytes -= chunk.asked;
        SALTLINE_UNPOISON(chunk.raw, chunk.asked);
        ::operator delete(chunk.raw);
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

Slab* SlabOf(std::type_index type, bool lineAligned) {
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> lock(heap.mutex);
    Slab*& slab = heap.byType[type];
    if (!slab) {
        slab = new Slab;
        slab->align = lineAligned ? kLine : kAlign;
    }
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
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> lock(heap.mutex);
    // A type's slab takes the size of its first block; a block of another size (a class derived
    // from the one named, say) goes to the slab of its size rather than misfit.
    if (slab && slab->stride == 0) slab->stride = Stride(bytes, slab->align);
    if (!slab || slab->stride != Stride(bytes, slab->align)) slab = SizeSlab(heap, Stride(bytes, kAlign));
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
