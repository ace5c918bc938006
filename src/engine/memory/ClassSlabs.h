#pragma once
// Where scene objects and components live: one slab a class, filled in creation order.
//
// A frame's passes walk the objects of one class after another in the order they were made (the
// scene's walk over its fish, the physics tables over colliders and bodies, the routines over their
// owners). Taken one by one from the heap, a fish's object, its Fish, its Rigidbody and its collider
// sat side by side, and the next fish's Fish was a page away behind them: in a sea too large for
// the caches every fish of every pass was a miss of its own. Here each class has a slab of its own,
// so the objects a pass visits in turn are neighbours in memory.
//
// A slab grows by chunks taken from the global operator new (counted wherever the heap is counted:
// a chunk is one allocation), each twice the last until a chunk would pass 1 MiB; from then on whole
// 2 MiB huge pages (asked for with madvise where the system has them), so that a pass over a sea's
// worth of one class needs few address translations. Freed places are handed out again, newest
// first; a slab whose last object goes gives every chunk back, so a scene replaced again and again
// takes no more than the largest two scenes held side by side. Blocks above 4 KiB, and anything
// freed with a size the slabs never handed out, go to the heap as they are.
//
// Which slab: the caller names the class for the next allocation on its thread (NextFrom), as
// AddComponent and Instantiate do; an allocation with no class named goes to a slab of its size.
// Every call takes one lock: objects are made while a scene is built, possibly on a loading thread,
// never in a frame.

#include <cstddef>
#include <typeindex>

namespace engine::memory {

class Slab;

/// The slab of `type`, made on first use. Never destroyed; the same pointer for the process's life.
/// `lineAligned`: each block starts a cache line (its size rounded up to whole lines), for a class
/// whose passes ask memory for the lines of a member at a known offset. The first call decides.
Slab* SlabOf(std::type_index type, bool lineAligned = false);

/// The next Allocate on this thread takes its block from `slab` (when its size fits the slab's
/// class; nullptr: the slab of its size). Taken by that Allocate; ended by the destructor if none came.
class NextFrom {
public:
    explicit NextFrom(Slab* slab);
    ~NextFrom();
    NextFrom(const NextFrom&) = delete;
    NextFrom& operator=(const NextFrom&) = delete;
};

/// A block of `bytes`, aligned for any object (alignof(std::max_align_t)).
void* Allocate(std::size_t bytes);
/// A block of `bytes` from `slab`, whatever NextFrom says.
void* AllocateIn(Slab* slab, std::size_t bytes);
/// Gives back a block from Allocate or AllocateIn; `bytes` is the size it was asked with.
void Release(void* block, std::size_t bytes) noexcept;

/// The largest block a slab holds; larger ones go to the heap.
inline constexpr std::size_t kLargestSlabBlock = 4096;

struct SlabStats {
    std::size_t liveBlocks = 0;     ///< blocks handed out and not given back, over every slab
    std::size_t chunks = 0;         ///< chunks held
    std::size_t reservedBytes = 0;  ///< bytes of the chunks held
};
SlabStats Stats();

/// The slab `block` was handed out from, or nullptr (a heap block, or none of ours): for tests.
const Slab* SlabHolding(const void* block);

}  // namespace engine::memory
