#pragma once
// The records a stand-in SDK keeps in memory for the dump, in slots made ahead and reused: the
// newest record takes the oldest slot once the limit is reached (the pushed-out ones are counted),
// so a long session keeps the latest records without taking from the heap.

#include <cstddef>
#include <vector>

namespace sdk {

template <class Slot>
class SlotRing {
public:
    /// Makes `made` slots now (no more than `limit`); up to `limit` (at least one) as records come.
    void Prepare(std::size_t made, std::size_t limit) {
        limit_ = limit > 0 ? limit : 1;
        slots_.resize(made < limit_ ? made : limit_);
    }
    /// The slots made, to reserve room in them.
    std::vector<Slot>& slots() { return slots_; }

    /// The slot for a new record, filled by the caller: a new one while under the limit, else the
    /// oldest kept.
    Slot& Next() {
        if (count_ == slots_.size() && slots_.size() < limit_) {
            slots_.emplace_back();
        } else if (count_ == slots_.size()) {
            first_ = (first_ + 1) % slots_.size();
            --count_;
            ++forgotten_;
        }
        Slot& slot = slots_[(first_ + count_) % slots_.size()];
        ++count_;
        return slot;
    }

    /// Records kept, oldest first: [0, size()).
    std::size_t size() const { return count_; }
    const Slot& operator[](std::size_t i) const { return slots_[(first_ + i) % slots_.size()]; }
    /// Records pushed out by newer ones.
    std::size_t forgotten() const { return forgotten_; }

private:
    std::vector<Slot> slots_;
    std::size_t limit_ = 1;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    std::size_t forgotten_ = 0;
};

}  // namespace sdk
