// Where objects and components live: one slab a class in creation order, chunks taken from the
// counted heap, and memory given back once a class's last object goes.

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <typeindex>
#include <vector>

#include "TestAllocations.h"
#include "engine/core/Engine.h"
#include "engine/memory/ClassSlabs.h"

namespace {

using engine::GameObject;

// Two classes of one size, so that a slab by size alone would interleave them.
class Hull : public engine::Cloneable<Hull> {
public:
    float values[6] = {};
    const char* TypeName() const override { return "Hull"; }
};
class Keel : public engine::Cloneable<Keel> {
public:
    float values[6] = {};
    const char* TypeName() const override { return "Keel"; }
};
static_assert(sizeof(Hull) == sizeof(Keel));

std::intptr_t Gap(const void* a, const void* b) {
    return reinterpret_cast<std::intptr_t>(b) - reinterpret_cast<std::intptr_t>(a);
}

TEST(SceneMemory, ComponentsOfOneClassSitSideBySideInCreationOrderAndCopiesJoinThem) {
    engine::Engine engine{true, 1};
    engine::Scene& scene = engine.NewScene("slabs");
    std::vector<Hull*> hulls;
    std::vector<Keel*> keels;
    GameObject* original = nullptr;
    for (int i = 0; i < 6; ++i) {
        GameObject* obj = scene.CreateObject("boat");
        hulls.push_back(obj->AddComponent<Hull>());
        keels.push_back(obj->AddComponent<Keel>());
        original = obj;
    }
    // Copies made by cloning go on in their classes' slabs, after the originals.
    for (int i = 0; i < 2; ++i) {
        GameObject* copy = scene.Instantiate(*original);
        hulls.push_back(copy->GetComponent<Hull>());
        keels.push_back(copy->GetComponent<Keel>());
    }
    const auto stride = static_cast<std::intptr_t>((sizeof(Hull) + 15) / 16 * 16);
    for (std::size_t i = 1; i < hulls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Gap(hulls[i - 1], hulls[i]), stride);
        EXPECT_EQ(Gap(keels[i - 1], keels[i]), stride);
    }
    const engine::memory::Slab* hullSlab = engine::memory::SlabHolding(hulls[0]);
    ASSERT_NE(hullSlab, nullptr);
    EXPECT_NE(engine::memory::SlabHolding(keels[0]), hullSlab);
    // An object's transform starts its block, on a line of its own.
    for (const auto& obj : scene.objects()) {
        EXPECT_EQ(static_cast<const void*>(obj->transform()), static_cast<const void*>(obj.get()));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(obj.get()) % 64, 0u);
    }
}

TEST(SceneMemory, ScenesReplacedAgainAndAgainTakeNoMoreAndTheLastObjectGivesAllBack) {
    const engine::memory::SlabStats before = engine::memory::Stats();
    std::size_t reservedAfterFirst = 0;
    {
        engine::Engine engine{true, 1};
        for (int round = 0; round < 12; ++round) {
            engine::Scene& scene = engine.NewScene("round");
            for (int i = 0; i < 300; ++i) {
                GameObject* obj = scene.CreateObject("boat");
                obj->AddComponent<Hull>();
                if (i % 3 == 0) scene.Instantiate(*obj)->AddComponent<Keel>();
            }
            // A few gone mid-scene leave places the next objects take.
            for (int i = 0; i < 20; ++i)
                scene.Destroy(scene.objects()[static_cast<std::size_t>(i) * 7].get());
            scene.FlushDestroyed();
            if (round == 0) reservedAfterFirst = engine::memory::Stats().reservedBytes;
        }
        // At most the old scene and the new one are held at once while replacing.
        EXPECT_LE(engine::memory::Stats().reservedBytes, 2 * reservedAfterFirst);
    }
    const engine::memory::SlabStats after = engine::memory::Stats();
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.chunks, before.chunks);
    EXPECT_EQ(after.reservedBytes, before.reservedBytes);
}

// A class aligned beyond the slabs' blocks keeps its alignment.
class Mast : public engine::Cloneable<Mast> {
public:
    alignas(64) float top[4] = {};
    const char* TypeName() const override { return "Mast"; }
};

TEST(SceneMemory, AClassAlignedBeyondTheSlabsKeepsItsAlignment) {
    engine::Engine engine{true, 1};
    engine::Scene& scene = engine.NewScene("aligned");
    GameObject* obj = scene.CreateObject("mast");
    for (int i = 0; i < 4; ++i) {
        Mast* mast = obj->AddComponent<Mast>();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(mast) % 64, 0u);
        EXPECT_EQ(engine::memory::SlabHolding(mast), nullptr);
    }
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(scene.Instantiate(*obj)->GetComponent<Mast>()) % 64, 0u);
}

struct Cargo {};  // names a slab of its own for the tests below

TEST(SceneMemory, ASlabsGrowthIsCountedAsHeapBlocksAndItsPlacesAreReused) {
    using namespace engine::memory;
    Slab* slab = SlabOf(typeid(Cargo));
    std::vector<void*> blocks;
    blocks.reserve(64);  // the test's own list must not be what the counter sees
    std::vector<long long> counted;
    for (int i = 0; i < 8 + 16 + 1; ++i)
        counted.push_back(
            test_allocations::AllocationsDuring([&] { blocks.push_back(AllocateIn(slab, 100)); }));
    // Chunks of 8, then 16, then 32 blocks: the heap is asked at the first block of each.
    for (std::size_t i = 0; i < counted.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(counted[i] > 0, i == 0 || i == 8 || i == 24);
    }
    EXPECT_EQ(SlabHolding(blocks[3]), slab);
    void* freed = blocks[5];
    Release(freed, 100);
    void* again = nullptr;
    EXPECT_EQ(test_allocations::AllocationsDuring([&] { again = AllocateIn(slab, 100); }), 0);
    EXPECT_EQ(again, freed);
    // Another size than the class's first goes to a slab of its size, not into this one.
    void* other = AllocateIn(slab, 300);
    EXPECT_NE(SlabHolding(other), slab);
    Release(other, 300);
    for (void* b : blocks) Release(b, 100);
    EXPECT_EQ(SlabHolding(blocks[0]), nullptr);  // the slab's chunks went back with its last block
    // Above the largest slab block, the heap as it is.
    void* large = AllocateIn(slab, kLargestSlabBlock + 1);
    EXPECT_EQ(SlabHolding(large), nullptr);
    Release(large, kLargestSlabBlock + 1);
}

TEST(SceneMemory, ALoadingThreadAndTheMainThreadShareASlab) {
    using namespace engine::memory;
    Slab* slab = SlabOf(typeid(Cargo));
    const std::size_t live = Stats().liveBlocks;
    auto churn = [slab] {
        std::vector<void*> mine;
        for (int round = 0; round < 50; ++round) {
            for (int i = 0; i < 40; ++i) mine.push_back(AllocateIn(slab, 100));
            for (void* b : mine) Release(b, 100);
            mine.clear();
        }
    };
    std::thread loader(churn);
    churn();
    loader.join();
    EXPECT_EQ(Stats().liveBlocks, live);
}

}  // namespace
