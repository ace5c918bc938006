/*
 * Keeps trigger contacts packed in an array, beside an open-addressing hash table that maps each
 * unordered proxy pair to its contact's index. Lookups probe the table alone, while adding and
 * removing update both, so the stored indices keep matching the array. Add does not check for a
 * pair already present, so call Find first.
 */
#include "engine/physics/ContactTable.h"

#include <algorithm>

namespace engine::physics::detail {

ContactTable::ContactTable(std::size_t expected) {
    // A power of two, so that mask_ can wrap indices: expected 100 gives 256.
    std::size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    contacts_.reserve(expected);
    keys_.assign(capacity, kEmpty);
    values_.assign(capacity, -1);
    mask_ = capacity - 1;
}

std::uint64_t ContactTable::Key(std::int32_t proxyA, std::int32_t proxyB) {
    // Ordering the ids makes (7, 3) and (3, 7) one key.
    const auto lo = static_cast<std::uint32_t>(std::min(proxyA, proxyB));
    const auto hi = static_cast<std::uint32_t>(std::max(proxyA, proxyB));
    return (std::uint64_t{lo} << 32) | hi;
}

std::size_t ContactTable::Home(std::uint64_t key) const {
    // The finaliser of splitmix64: neighbouring proxy ids land far apart.
    key ^= key >> 30;
    key *= 0xbf58476d1ce4e5b9ULL;
    key ^= key >> 27;
    key *= 0x94d049bb133111ebULL;
    key ^= key >> 31;
    return static_cast<std::size_t>(key) & mask_;
}

std::size_t ContactTable::SlotOf(std::uint64_t key) const {
    // The probe ends because Add keeps at least half the slots empty.
    std::size_t i = Home(key);
    while (keys_[i] != kEmpty && keys_[i] != key) i = (i + 1) & mask_;
    return i;
}

int ContactTable::Find(std::int32_t proxyA, std::int32_t proxyB) const {
    const std::size_t i = SlotOf(Key(proxyA, proxyB));
    return keys_[i] == kEmpty ? -1 : values_[i];
}

void ContactTable::Insert(std::uint64_t key, std::int32_t value) {
    const std::size_t i = SlotOf(key);
    keys_[i] = key;
    values_[i] = value;
}

void ContactTable::Erase(std::uint64_t key) {
    std::size_t hole = SlotOf(key);
    if (keys_[hole] == kEmpty) return;
    keys_[hole] = kEmpty;
    // Linear probing without tombstones: pull back every later entry of the run that the hole
    // now cuts off from its home slot.
    for (std::size_t j = (hole + 1) & mask_; keys_[j] != kEmpty; j = (j + 1) & mask_) {
        const std::size_t home = Home(keys_[j]);
        // True when home lies cyclically after the hole, up to j. With 16 slots, hole 14 and j 1,
        // home 15 stays but home 14 moves.
        const bool reachable = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (reachable) continue;
        keys_[hole] = keys_[j];
        values_[hole] = values_[j];
        keys_[j] = kEmpty;
        hole = j;
    }
}

void ContactTable::Grow() {
    std::vector<std::uint64_t> oldKeys;
    std::vector<std::int32_t> oldValues;
    oldKeys.swap(keys_);
    oldValues.swap(values_);
    keys_.assign(oldKeys.size() * 2, kEmpty);
    values_.assign(oldKeys.size() * 2, -1);
    // Must precede the reinsertion, since Home wraps with it.
    mask_ = keys_.size() - 1;
    for (std::size_t i = 0; i < oldKeys.size(); ++i)
        if (oldKeys[i] != kEmpty) Insert(oldKeys[i], oldValues[i]);
}

void ContactTable::Add(const TriggerContact& contact) {
    // Sixteen slots hold eight contacts; the ninth doubles them.
    if ((contacts_.size() + 1) * 2 > keys_.size()) Grow();
    Insert(Key(contact.proxyA, contact.proxyB), static_cast<std::int32_t>(contacts_.size()));
    contacts_.push_back(contact);
}

// Fills the gap with the last contact, so order is not kept and that contact's index changes.
void ContactTable::RemoveAt(int index) {
    if (index < 0 || index >= size()) return;
    const auto i = static_cast<std::size_t>(index);
    Erase(Key(contacts_[i].proxyA, contacts_[i].proxyB));
    if (i + 1 != contacts_.size()) {
        contacts_[i] = contacts_.back();
        values_[SlotOf(Key(contacts_[i].proxyA, contacts_[i].proxyB))] = index;
    }
    contacts_.pop_back();
}

}  // namespace engine::physics::detail
