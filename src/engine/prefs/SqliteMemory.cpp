#include "engine/prefs/SqliteMemory.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace engine::sqlite_memory {

namespace {

constexpr std::size_t kSmallest = 32;
constexpr int kSizes = 12;  // 32 B .. 64 KiB
static_assert((kSmallest << (kSizes - 1)) == kLargestBlock);
constexpr std::uint32_t kFromHeap = 0xFFFFFFFFu;

// Before every block: which size it is (or that it came from the heap, with its size). 16 bytes,
// so the block itself keeps malloc's alignment.
struct alignas(16) Header {
    std::uint32_t size = 0;  // index of the size, or kFromHeap
    std::uint32_t unused = 0;
    std::uint64_t heapBytes = 0;
};
static_assert(sizeof(Header) == 16);

struct FreeBlock {
    FreeBlock* next;
};

struct Arena {
    std::mutex mutex;
    unsigned char* room = nullptr;
    std::size_t cut = 0;  // bytes of room cut so far
    std::array<FreeBlock*, kSizes> free{};
    std::size_t blocksOut = 0;
    std::size_t heapBlocks = 0;
};

Arena& TheArena() {
    // Never destroyed: a store closed by a static object's destructor frees its blocks at exit.
    static Arena* arena = new Arena;
    return *arena;
}

int SizeIndex(std::size_t bytes) {
    int index = 0;
    for (std::size_t size = kSmallest; size < bytes && index < kSizes; size <<= 1) ++index;
    return index;  // kSizes: too large for the arena
}

std::size_t Usable(const Header* h) {
    return h->size == kFromHeap ? static_cast<std::size_t>(h->heapBytes) : kSmallest << h->size;
}

Header* HeaderOf(void* block) {
    return static_cast<Header*>(block) - 1;
}

void* Malloc(int bytes) {
    const auto wanted = static_cast<std::size_t>(std::max(bytes, 1));
    Arena& a = TheArena();
    const int index = SizeIndex(wanted);
    if (index < kSizes) {
        std::lock_guard lock(a.mutex);
        const auto i = static_cast<std::size_t>(index);
        Header* h = nullptr;
        if (FreeBlock* f = a.free[i]) {
            a.free[i] = f->next;
            h = HeaderOf(f);
        } else if (const std::size_t whole = sizeof(Header) + (kSmallest << index);
                   a.room && kArenaBytes - a.cut >= whole) {
            h = new (a.room + a.cut) Header{};
            h->size = static_cast<std::uint32_t>(index);
            a.cut += whole;
        }
        if (h) {
            ++a.blocksOut;
            return h + 1;
        }
    }
    // Too large for the arena, or its room used up.
    void* raw = std::malloc(sizeof(Header) + wanted);
    if (!raw) return nullptr;
    Header* h = new (raw) Header{};
    h->size = kFromHeap;
    h->heapBytes = wanted;
    std::lock_guard lock(a.mutex);
    ++a.blocksOut;
    ++a.heapBlocks;
    return h + 1;
}

void Free(void* block) {
    if (!block) return;
    Arena& a = TheArena();
    Header* h = HeaderOf(block);
    std::lock_guard lock(a.mutex);
    --a.blocksOut;
    if (h->size == kFromHeap) {
        std::free(h);
        return;
    }
    auto* f = static_cast<FreeBlock*>(block);
    f->next = a.free[h->size];
    a.free[h->size] = f;
}

int Size(void* block) {
    return block ? static_cast<int>(Usable(HeaderOf(block))) : 0;
}

int Roundup(int bytes) {
    const auto wanted = static_cast<std::size_t>(std::max(bytes, 1));
    const int index = SizeIndex(wanted);
    if (index < kSizes) return static_cast<int>(kSmallest << index);
    // SQLite never asks for more than 2 GiB less a little; keep 8-byte steps without overflowing.
    return bytes > 0x7FFFFFF0 ? bytes : (bytes + 7) & ~7;
}

void* Realloc(void* block, int bytes) {
    if (!block) return Malloc(bytes);
    const std::size_t had = Usable(HeaderOf(block));
    const auto wanted = static_cast<std::size_t>(std::max(bytes, 1));
    if (HeaderOf(block)->size != kFromHeap && SizeIndex(wanted) == static_cast<int>(HeaderOf(block)->size))
        return block;
    void* moved = Malloc(bytes);
    if (!moved) return nullptr;  // SQLite keeps the old block, as with realloc
    std::memcpy(moved, block, std::min(had, wanted));
    Free(block);
    return moved;
}

int Init(void*) {
    Arena& a = TheArena();
    std::lock_guard lock(a.mutex);
    // The room is reserved once for the process; pages the store never needs are never touched.
    if (!a.room) a.room = static_cast<unsigned char*>(std::malloc(kArenaBytes));
    return SQLITE_OK;  // without room every block comes from the heap: still correct
}

void Shutdown(void*) {}

bool Configure() {
    static const sqlite3_mem_methods methods{&Malloc,  &Free, &Realloc,  &Size,
                                             &Roundup, &Init, &Shutdown, nullptr};
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
}

}  // namespace

bool UseArena() {
    static const bool inUse = Configure();
    return inUse;
}

Stats GetStats() {
    Arena& a = TheArena();
    std::lock_guard lock(a.mutex);
    return {a.blocksOut, a.heapBlocks, a.cut};
}

}  // namespace engine::sqlite_memory
