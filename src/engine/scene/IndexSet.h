#pragma once
// Private to the scene: a set of component indices (creation order) as one bit each. Adding,
// removing and testing are O(1) and never move an entry, so a walk in index order may go on while
// the set changes under it: it sees every change ahead of its position and none behind it. A walk
// costs one word read per 64 components plus one step per member, so idle components cost a bit.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::detail {

class IndexSet {
public:
    /// Room for `count` indices without growing.
    void Reserve(std::size_t count) { words_.reserve((count + 63) / 64); }
    /// Makes indices below `count` valid (new ones start out of the set). Allocates only past the
    /// reserved room.
    void Resize(std::size_t count) {
        if (count > words_.size() * 64) words_.resize((count + 63) / 64, 0);
    }

    bool Contains(std::size_t i) const {
        const std::size_t w = i / 64;
        return w < words_.size() && (words_[w] >> (i % 64) & 1u) != 0;
    }
    /// Adds `i` (valid after Resize); true when it was not in the set.
    bool Insert(std::size_t i) {
        std::uint64_t& word = words_[i / 64];
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        const bool fresh = (word & bit) == 0;
        word |= bit;
        count_ += fresh ? 1 : 0;
        return fresh;
    }
    /// Removes `i`; true when it was in the set.
    bool Erase(std::size_t i) {
        const std::size_t w = i / 64;
        if (w >= words_.size()) return false;
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        const bool held = (words_[w] & bit) != 0;
        words_[w] &= ~bit;
        count_ -= held ? 1 : 0;
        return held;
    }
    std::size_t size() const { return count_; }

    /// The first index in the set that is >= `from` and < `end`, or `end`. Reads the words as they
    /// are now, so a walk that calls it after every step sees the changes that step made.
    std::size_t Next(std::size_t from, std::size_t end) const {
        std::size_t w = from / 64;
        if (from >= end || w >= words_.size()) return end;
        std::uint64_t bits = words_[w] & (~std::uint64_t{0} << (from % 64));
        for (;;) {
            if (bits != 0) {
                const std::size_t i = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                return i < end ? i : end;
            }
            if (++w >= words_.size() || w * 64 >= end) return end;
            bits = words_[w];
        }
    }

    /// The set as words of 64 members, index i in bit i % 64 of word i / 64: for a walk that keeps
    /// its place in a word rather than asking Next for every member.
    std::size_t wordCount() const { return words_.size(); }
    /// Word `w`; 0 past the last (a walk whose set was remade under it meets no members there).
    std::uint64_t Word(std::size_t w) const { return w < words_.size() ? words_[w] : 0; }

private:
    std::vector<std::uint64_t> words_;
    std::size_t count_ = 0;
};

}  // namespace engine::detail
