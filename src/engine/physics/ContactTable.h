#pragma once
// Private to the physics module: the trigger pairs whose enlarged bounds overlap, found by the
// broad phase and kept until those bounds part. A pair is looked up by its two proxy ids through
// an open-addressing index, so adding, finding and removing are O(1) and reuse their memory.

#include <cstdint>
#include <vector>

namespace engine {
class Collider;
}

namespace engine::physics::detail {

/// Two colliders near each other. Each side's proxy generation tells whether the collider is still
/// the one the pair was made for (a proxy id is reused once its collider leaves).
struct TriggerContact {
    std::int32_t proxyA = -1, proxyB = -1;
    std::uint32_t generationA = 0, generationB = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool touching = false;  ///< the shapes overlapped at the last step
};

class ContactTable {
public:
    /// Room for `expected` pairs before the first growth.
    explicit ContactTable(std::size_t expected);

    int size() const { return static_cast<int>(contacts_.size()); }
    /// Index of the contact between these proxies (either order), or -1.
    int Find(std::int32_t proxyA, std::int32_t proxyB) const;
    /// Adds a contact; illegal when one for its proxies exists.
    void Add(const TriggerContact& contact);
    /// Removes the contact at `index`; the last contact takes its place.
    void RemoveAt(int index);
    /// The contact at `index` (0 <= index < size()). Its proxies must not be changed.
    TriggerContact& operator[](int index) { return contacts_[static_cast<std::size_t>(index)]; }

private:
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
    static std::uint64_t Key(std::int32_t proxyA, std::int32_t proxyB);
    std::size_t Home(std::uint64_t key) const;
    std::size_t SlotOf(std::uint64_t key) const;  ///< the slot holding `key`, or an empty one
    void Insert(std::uint64_t key, std::int32_t value);
    void Erase(std::uint64_t key);
    void Grow();

    std::vector<TriggerContact> contacts_;
    std::vector<std::uint64_t> keys_;  ///< power-of-two sized, at most half full
    std::vector<std::int32_t> values_;
    std::size_t mask_ = 0;
};

}  // namespace engine::physics::detail
