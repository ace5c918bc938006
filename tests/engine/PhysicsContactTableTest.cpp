// The table of near trigger pairs: whatever mix of adds and removes, growth included, every pair
// is found by its proxies in either order, and nothing removed is found again.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>

#include "engine/physics/ContactTable.h"

namespace {

using engine::physics::detail::ContactTable;
using engine::physics::detail::TriggerContact;

TEST(PhysicsContactTable, AgreesWithAPlainMapThroughGrowthAndRemoval) {
    ContactTable table(4);                                   // small, so that it has to grow many times
    std::map<std::pair<int, int>, std::uint32_t> reference;  // pair -> a tag kept in generationA
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> proxy(0, 200);  // few ids: pairs collide and come back often
    std::uint32_t tag = 0;
    for (int op = 0; op < 20000; ++op) {
        const int a = proxy(rng), b = proxy(rng);
        if (a == b) continue;
        const auto key = std::minmax(a, b);
        const int found = table.Find(b, a);  // asked the other way round
        ASSERT_EQ(found >= 0, reference.count(key) == 1) << "op " << op;
        if (found < 0) {
            TriggerContact c;
            c.proxyA = a;
            c.proxyB = b;
            c.generationA = ++tag;
            table.Add(c);
            reference[key] = tag;
        } else {
            ASSERT_EQ(table[found].generationA, reference[key]) << "op " << op;
            if (rng() % 3 != 0) {  // remove more often than not, so that runs in the index break up
                table.RemoveAt(found);
                reference.erase(key);
            }
        }
        ASSERT_EQ(table.size(), static_cast<int>(reference.size()));
    }
    for (const auto& [key, value] : reference) {
        const int found = table.Find(key.first, key.second);
        ASSERT_GE(found, 0);
        EXPECT_EQ(table[found].generationA, value);
    }
    table.RemoveAt(-1);  // out of range: nothing happens
    table.RemoveAt(table.size());
    EXPECT_EQ(table.size(), static_cast<int>(reference.size()));
}

}  // namespace
