#pragma once
// Counting heap allocations in a test: AllocationsDuring(f) returns how many blocks f() took from
// the heap on this thread. The counter itself lives in TestAllocations.cpp, once for the whole binary.

#include <atomic>

namespace test_allocations {

extern std::atomic<long long> gAllocations;
/// This thread is counting (a function, so every file sees the same thread-local flag).
bool& Counting();

template <class F>
long long AllocationsDuring(F f) {
    gAllocations = 0;
    Counting() = true;
    f();
    Counting() = false;
    return gAllocations.load();
}

}  // namespace test_allocations
