#pragma once
// The object pool. At start-up it makes every fish, bait, particle and picture object the game will
// ever show, parks them inactive under OpParents, and from then on only hands them out and takes
// them back: nothing of these kinds is created or destroyed during play. Each object carries its
// kind's key as its name, so whoever holds one can give it back without knowing where it came from.
//
// Queues are rings over storage sized once while the pool is built, so a hand-out or a give-back is
// a constant-time step plus a re-parent, a move and an activation change, and never allocates.

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/FishData.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class OP : public engine::Component {
public:
    /// Number of species, and species per level (level 1 first); the same numbering as the catalogue.
    static constexpr int kSpeciesCount = FishData::kSpeciesCount;
    static constexpr int kLevelCount = FishData::kMaxLevel;
    /// Copies of each species of a level (level 1 first): the pool's limits for live fish.
    static constexpr std::array<int, kLevelCount> kFishCopiesPerLevel{50, 30, 15, 20, 10, 10};
    /// Copies of each bait level, fish image and particle kind.
    static constexpr int kSmallKindCopies = 10;
    /// Copies of the time-attack fish image.
    static constexpr int kTimeAttackImageCopies = 200;

    /// First-in-first-out queue of the idle objects of one kind. Storage is sized once by Reserve;
    /// after that Enqueue and Dequeue never allocate.
    class Queue {
    public:
        Queue() = default;
        explicit Queue(std::string key) : key_(std::move(key)) {}

        /// The pool key of this queue's kind ("FISH_LV1_001", "HUNT", ...).
        const std::string& key() const { return key_; }
        void SetKey(std::string key) { key_ = std::move(key); }
        /// Idle objects held now.
        int Count() const { return count_; }
        /// Most objects it can hold (set by Reserve).
        int Capacity() const { return static_cast<int>(ring_.size()); }
        bool Empty() const { return count_ == 0; }
        /// Sizes the storage for `capacity` objects (negative counts as 0). Only legal while empty:
        /// a non-empty queue keeps its storage and this returns false.
        bool Reserve(int capacity);
        /// Puts `object` at the back. False (nothing changes) when full or `object` is null.
        bool Enqueue(engine::GameObject* object);
        /// Takes the object at the front (the one idle longest); nullptr when empty.
        engine::GameObject* Dequeue();
        /// The object at `index` from the front (0 = next out), or nullptr when there is none.
        engine::GameObject* At(int index) const;
        /// True when `object` waits in this queue.
        bool Contains(const engine::GameObject* object) const;

    private:
        std::string key_;
        std::vector<engine::GameObject*> ring_;
        int head_ = 0;
        int count_ = 0;
    };

    OP();
    /// A copy made from a template has the template's scene-set fields and empty queues, as a
    /// freshly made pool does.
    OP(const OP& other);

    const char* TypeName() const override { return "OP"; }
    std::unique_ptr<engine::Component> Clone() const override;
    void Fields(engine::FieldVisitor& v) override;

    // Scene-set.
    engine::GameObject* OpParents = nullptr;    ///< parent of every idle object
    engine::GameObject* FishParents = nullptr;  ///< parent of every object when it is handed out

    // Templates, scene-set (inactive objects the copies are made from).
    engine::GameObject* FishImg = nullptr;            ///< catch-panel fish picture
    engine::GameObject* timeAttackFishImg = nullptr;  ///< time-attack fish picture
    engine::GameObject* huntParticle = nullptr;       ///< catch particle
    engine::GameObject* targetParticle = nullptr;     ///< target-catch particle
    engine::GameObject* Lv2_bait = nullptr;
    engine::GameObject* Lv3_bait = nullptr;
    engine::GameObject* Lv4_bait = nullptr;
    engine::GameObject* Lv5_bait = nullptr;
    /// One template per species, by species number: Fish_lv1_001 (0) ... Fish_lv6_001 (44).
    std::array<engine::GameObject*, kSpeciesCount> FishTemplates{};

    /// Multiplies every fish copy count (1 in the game). Larger values only serve load tests that
    /// need more fish than the game ever shows; set before Initialized.
    int fishCopyMultiplier = 1;

    /// Catch and target-catch particles that are out, in the order they were shown.
    std::vector<engine::GameObject*> HuntParticleList;
    std::vector<engine::GameObject*> TargetParticleList;

    // Queues of the non-fish kinds.
    Queue FishImg_Queue{"FISHIMG"};
    Queue TimeAttackFishImg_Queue{"TIMEATTACKFISHIMG"};
    Queue huntParticle_Queue{"HUNT"};
    Queue targetParticle_Queue{"TARGET"};
    Queue Bait_Lv2_Queue{"BAIT_LV2"};
    Queue Bait_Lv3_Queue{"BAIT_LV3"};
    Queue Bait_Lv4_Queue{"BAIT_LV4"};
    Queue Bait_Lv5_Queue{"BAIT_LV5"};
    /// One queue per species, by species number (Fish_lv1_001_Queue is index 0, keyed "FISH_LV1_001").
    std::array<Queue, kSpeciesCount> FishQueues;
    /// The level lists: the species queues of one level in species order (index 0 holds _001).
    std::vector<Queue*> Fish_Lv1_Queue, Fish_Lv2_Queue, Fish_Lv3_Queue, Fish_Lv4_Queue, Fish_Lv5_Queue,
        Fish_Lv6_Queue;

    /// Builds the pool: registers the keys, fills the level lists and makes every copy (1,615 with
    /// fishCopyMultiplier 1), in the fixed order of making. Called once by the hub's start-up; a
    /// second call is refused with a warning. Missing templates or parents are logged and their
    /// copies skipped.
    void Initialized();
    /// Registers every key with its queue (step 1 of Initialized).
    void DictionaryAdd();
    /// Fills the level lists (step 2 of Initialized).
    void FishQueueParentsEnqueue();
    /// Makes one idle copy of `original` named `name` at the back of `queue`; a fish copy gets
    /// `fishNum` as its Fish.FishNum. Skipped when the template or OpParents is missing.
    void QueueSetting(engine::GameObject* original, Queue& queue, const std::string& name, bool isFish,
                      int fishNum);
    /// Hands out the oldest idle object of `queue`: under FishParents at world `position`, rotation
    /// and scale as they were when it went idle, then activated. nullptr (and an error line) when
    /// the queue is empty; callers must cope.
    engine::GameObject* DequeueObject(Queue& queue, glm::vec3 position);
    /// Takes `object` back: deactivated, at the origin with zero rotation, under OpParents, at the
    /// back of the queue of its name. An unregistered name is parked but never handed out again
    /// (warning); an object already idle in the pool is left as it is (warning); null is ignored.
    void EnqueueObject(engine::GameObject* object);
    /// The queue registered under `name`, or nullptr.
    Queue* FindQueue(std::string_view name);
    const Queue* FindQueue(std::string_view name) const;
    /// The level list of `level` (1..6), or nullptr for any other level.
    const std::vector<Queue*>* LevelQueues(int level) const;
    /// Shows a catch particle at `anchor`'s world position with local scale `scale` on all axes:
    /// "HUNT" stays where it was shown; "TARGET" follows the anchor and shrinks to nothing over one
    /// second. Any other name, a null anchor or an empty queue shows nothing.
    void DequeueParticle(std::string_view name, engine::Transform* anchor, float scale);
    /// Gives back every particle that is out (catch particles first, each list in order).
    void ParticleListClear();

    /// True once Initialized has built the pool.
    bool built() const { return built_; }

private:
    /// Looks keys up by string_view, so giving an object back never builds a temporary text.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_map<std::string, Queue*, KeyHash, std::equal_to<>> queueDictionary;
    bool built_ = false;

    void ResetQueues();
};

/// The state dump's `pool` member: the idle count per key, {"FISH_LV1_001": 50, "HUNT": 10, ...}.
nlohmann::json DumpPool(const OP& pool);
