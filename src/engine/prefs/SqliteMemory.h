#pragma once
// SQLite's memory, kept off the C heap during play. SQLite takes a few blocks from the heap on every
// statement it runs (a commit of the store: two to five, freed again when it ends), so a saved key
// in the middle of a frame would go to malloc each time. Before SQLite starts, UseArena hands it an
// allocator of our own: blocks rounded up to a power of two from 32 bytes to 64 KiB, kept on a free
// list per size once freed, and new ones cut from room reserved at once (kArenaBytes). So after the
// store's first writes at start every later one reuses blocks already cut. Larger blocks, and any
// once the room is used up, come from the heap as before.
//
// Thread-safe (the checkpoint thread has a connection of its own). Process-wide, as SQLite's
// allocator is: it takes effect only when asked before the library's first use in the process.

#include <cstddef>

namespace engine::sqlite_memory {

/// Room reserved for SQLite's blocks, made once with the arena.
inline constexpr std::size_t kArenaBytes = 2u << 20;
/// Largest block served from the arena's sizes; larger ones go to the heap.
inline constexpr std::size_t kLargestBlock = 64u << 10;

/// Gives SQLite the arena, once per process; later calls only say whether it is in use. False when
/// SQLite had already started (its allocator cannot change then) or refused it: SQLite then keeps
/// using the heap, which works the same, only with blocks taken during play.
bool UseArena();

/// The arena's figures, for tests and benchmarks.
struct Stats {
    std::size_t blocksOut = 0;   ///< blocks SQLite holds now (from the arena and the heap)
    std::size_t heapBlocks = 0;  ///< blocks taken from the heap since the arena began
    std::size_t cutBytes = 0;    ///< bytes of the reserved room cut into blocks so far
};
Stats GetStats();

}  // namespace engine::sqlite_memory
