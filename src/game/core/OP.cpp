/*
 * Builds a fixed stock of fish, bait, image and particle copies and lends them out from ring
 * queues. Initialized registers the queues by key, sizes them and fills them through QueueSetting,
 * once per pool. From then on DequeueObject places and activates a copy, and EnqueueObject
 * deactivates it and finds its queue by the object's name, so that name must not change while the
 * copy is out. DequeueParticle also notes each particle in a list, which ParticleListClear uses to
 * bring them all back.
 */
#include "game/core/OP.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "game/core/FishData.h"
#include "game/core/SpeciesCopy.h"

// ---- Queue ----

bool OP::Queue::Reserve(int capacity) {
    // Resizing overwrites every slot, so it is refused while objects wait; otherwise their
    // pointers would be lost.
    if (count_ != 0) return false;
    ring_.assign(static_cast<std::size_t>(capacity > 0 ? capacity : 0), nullptr);
    head_ = 0;
    return true;
}

bool OP::Queue::Enqueue(engine::GameObject* object) {
    // With a capacity of 0 this test already returns, which keeps the modulo below from dividing
    // by zero.
    if (!object || count_ >= Capacity()) return false;
    // The tail is derived from head and count and wraps round: capacity 5, head 3 and 2 waiting
    // objects give slot 0.
    const int tail = (head_ + count_) % Capacity();
    ring_[static_cast<std::size_t>(tail)] = object;
    ++count_;
    return true;
}

engine::GameObject* OP::Queue::Dequeue() {
    if (count_ == 0) return nullptr;
    engine::GameObject* front = ring_[static_cast<std::size_t>(head_)];
    // The slot is cleared so that the ring holds no pointer to an object that is out on loan.
    ring_[static_cast<std::size_t>(head_)] = nullptr;
    head_ = (head_ + 1) % Capacity();
    --count_;
    return front;
}

engine::GameObject* OP::Queue::At(int index) const {
    if (index < 0 || index >= count_) return nullptr;
    // Index 0 is the object Dequeue would return next, wherever the head stands in the ring.
    return ring_[static_cast<std::size_t>((head_ + index) % Capacity())];
}

bool OP::Queue::Contains(const engine::GameObject* object) const {
    // Walks only the waiting entries, so the cost grows with the number of objects in the queue.
    for (int i = 0; i < count_; ++i)
        if (At(i) == object) return true;
    return false;
}

// ---- OP ----

namespace {

using engine::GameObject;

/// The template of species `num` as the catalogue names it ("Fish_lv1_001"), for log lines.
std::string TemplateName(int num) {
    const int level = FishData::LevelOfSpecies(num);
    // The catalogue counts from 1 within a level: species 14 is the first of level 2, so the
    // result is "Fish_lv2_001".
    const int index = num - FishData::FirstSpeciesOfLevel(level) + 1;
    std::string digits = std::to_string(index);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    return "Fish_lv" + std::to_string(level) + "_" + digits;
}

}  // namespace

OP::OP() {
    ResetQueues();
}

// Takes over the scene-set references and the multiplier only. The particle lists and built_ are
// not taken from the source either, so a clone does not share copies already lent out.
OP::OP(const OP& other)
    : engine::Component(other),
      OpParents(other.OpParents),
      FishParents(other.FishParents),
      FishImg(other.FishImg),
      timeAttackFishImg(other.timeAttackFishImg),
      huntParticle(other.huntParticle),
      targetParticle(other.targetParticle),
      Lv2_bait(other.Lv2_bait),
      Lv3_bait(other.Lv3_bait),
      Lv4_bait(other.Lv4_bait),
      Lv5_bait(other.Lv5_bait),
      FishTemplates(other.FishTemplates),
      fishCopyMultiplier(other.fishCopyMultiplier) {
    // The level lists and the registry point at this pool's own queues, so they are never copied.
    ResetQueues();
}

// Sets the species keys and nothing else: no ring is emptied or resized. The keys must be in place
// before DictionaryAdd reads them.
void OP::ResetQueues() {
    for (int num = 0; num < kSpeciesCount; ++num)
        FishQueues[static_cast<std::size_t>(num)].SetKey(FishData::SpeciesIdOfNumber(num));
}

std::unique_ptr<engine::Component> OP::Clone() const {
    return std::make_unique<OP>(*this);
}

void OP::Fields(engine::FieldVisitor& v) {
    using engine::RefShow;
    v.Ref("OpParents", OpParents);
    v.Ref("FishParents", FishParents);
    v.Ref("FishImg", FishImg, RefShow::RemapOnly);
    v.Ref("timeAttackFishImg", timeAttackFishImg, RefShow::RemapOnly);
    v.Ref("huntParticle", huntParticle, RefShow::RemapOnly);
    v.Ref("targetParticle", targetParticle, RefShow::RemapOnly);
    v.Ref("Lv2_bait", Lv2_bait, RefShow::RemapOnly);
    v.Ref("Lv3_bait", Lv3_bait, RefShow::RemapOnly);
    v.Ref("Lv4_bait", Lv4_bait, RefShow::RemapOnly);
    v.Ref("Lv5_bait", Lv5_bait, RefShow::RemapOnly);
    v.Refs("FishTemplates", FishTemplates, RefShow::RemapOnly);
    // The queues and the particle lists hold pooled copies made at run time: not scene-set.
}
void OP::Initialized() {
    if (built_) {
        log().Warning("OP.Initialized: the pool is already built; a second build would double every kind");
        return;
    }
    // Set before the references are checked, so a build without OpParents is not repeated;
    // QueueSetting then makes no copies and the queues stay empty.
    built_ = true;
    if (!OpParents || !FishParents)
        log().Error("OP.Initialized: OpParents and FishParents must be set in the scene");
    DictionaryAdd();
    // The fill loops below walk the level lists, so these must be filled first; with empty lists
    // no fish would be copied.
    FishQueueParentsEnqueue();

    // A multiplier of zero or less counts as 1.
    const int multiplier = fishCopyMultiplier > 0 ? fishCopyMultiplier : 1;
    for (int num = 0; num < kSpeciesCount; ++num) {
        const int level = FishData::LevelOfSpecies(num);
        // Each ring gets its full size before the first copy arrives, because Enqueue refuses what
        // does not fit and never grows the ring.
        FishQueues[static_cast<std::size_t>(num)].Reserve(
            kFishCopiesPerLevel[static_cast<std::size_t>(level - 1)] * multiplier);
        if (!FishTemplates[static_cast<std::size_t>(num)])
            log().Error("OP.Initialized: template " + TemplateName(num) +
                        " is missing; its fish are never shown");
    }
    for (Queue* q : {&Bait_Lv2_Queue, &Bait_Lv3_Queue, &Bait_Lv4_Queue, &Bait_Lv5_Queue, &FishImg_Queue,
                     &huntParticle_Queue, &targetParticle_Queue})
        q->Reserve(kSmallKindCopies);
    TimeAttackFishImg_Queue.Reserve(kTimeAttackImageCopies);
    // Both lists hold at most one copy of their kind each.
    HuntParticleList.reserve(kSmallKindCopies);
    TargetParticleList.reserve(kSmallKindCopies);

    // The copies, in passes: one copy of each species of a level per pass, levels in order, the
    // level-5 and level-6 species sharing their passes.
    const std::vector<Queue*>* levels[] = {&Fish_Lv1_Queue, &Fish_Lv2_Queue, &Fish_Lv3_Queue,
                                           &Fish_Lv4_Queue};
    for (int l = 0; l < 4; ++l) {
        const int passes = kFishCopiesPerLevel[static_cast<std::size_t>(l)] * multiplier;
        for (int pass = 0; pass < passes; ++pass)
            for (std::size_t i = 0; i < levels[l]->size(); ++i) {
                // The position in the level list doubles as the index in the level, which holds
                // because FishQueueParentsEnqueue adds the queues in species order: l = 1 and i =
                // 2 give species 16.
                const int num = FishData::SpeciesNumber(l + 1, static_cast<int>(i));
                Queue& q = *(*levels[l])[i];
                QueueSetting(FishTemplates[static_cast<std::size_t>(num)], q, q.key(), true, num);
            }
    }
    // Level-6 rings were sized from their own entry, kFishCopiesPerLevel[5], but are filled by the
    // level-5 pass count, so the two entries must agree for those rings to be filled exactly.
    const int deepPasses = kFishCopiesPerLevel[4] * multiplier;
    for (int pass = 0; pass < deepPasses; ++pass)
        for (const std::vector<Queue*>* list : {&Fish_Lv5_Queue, &Fish_Lv6_Queue})
            for (Queue* q : *list) {
                // The lists point into the contiguous FishQueues array, so the distance from its
                // start is the species number: 40 for the first level-5 queue, 44 for the level-6
                // one.
                const int num = static_cast<int>(q - FishQueues.data());
                QueueSetting(FishTemplates[static_cast<std::size_t>(num)], *q, q->key(), true, num);
            }
    struct Small {
        GameObject* original;
        Queue* queue;
    };
    const Small smalls[] = {{Lv2_bait, &Bait_Lv2_Queue},
                            {Lv3_bait, &Bait_Lv3_Queue},
                            {Lv4_bait, &Bait_Lv4_Queue},
                            {Lv5_bait, &Bait_Lv5_Queue},
                            {FishImg, &FishImg_Queue},
                            {huntParticle, &huntParticle_Queue},
                            {targetParticle, &targetParticle_Queue}};
    // Reported here once per kind, because QueueSetting skips a missing template silently on every
    // pass.
    for (const Small& s : smalls)
        if (!s.original) log().Error("OP.Initialized: the template of " + s.queue->key() + " is missing");
    for (int pass = 0; pass < kSmallKindCopies; ++pass)
        for (const Small& s : smalls) QueueSetting(s.original, *s.queue, s.queue->key(), false, 0);
    if (!timeAttackFishImg) log().Error("OP.Initialized: the template of TIMEATTACKFISHIMG is missing");
    for (int i = 0; i < kTimeAttackImageCopies; ++i)
        QueueSetting(timeAttackFishImg, TimeAttackFishImg_Queue, TimeAttackFishImg_Queue.key(), false, 0);
}

void OP::DictionaryAdd() {
    // The map holds raw pointers to this pool's own members, so it is valid only while the pool
    // stays where it is. Keys must be unique: a repeated key would replace the earlier queue, and
    // returned objects would go to the wrong one.
    queueDictionary.clear();
    for (Queue& q : FishQueues) queueDictionary[q.key()] = &q;
    for (Queue* q : {&Bait_Lv2_Queue, &Bait_Lv3_Queue, &Bait_Lv4_Queue, &Bait_Lv5_Queue, &FishImg_Queue,
                     &TimeAttackFishImg_Queue, &huntParticle_Queue, &targetParticle_Queue})
        queueDictionary[q->key()] = q;
}

void OP::FishQueueParentsEnqueue() {
    std::vector<Queue*>* lists[] = {&Fish_Lv1_Queue, &Fish_Lv2_Queue, &Fish_Lv3_Queue,
                                    &Fish_Lv4_Queue, &Fish_Lv5_Queue, &Fish_Lv6_Queue};
    for (int l = 0; l < kLevelCount; ++l) {
        std::vector<Queue*>& list = *lists[l];
        list.clear();
        // Level 2, for example, receives species 14 to 25, in that order.
        for (int i = 0; i < FishData::SpeciesCountOfLevel(l + 1); ++i)
            list.push_back(&FishQueues[static_cast<std::size_t>(FishData::SpeciesNumber(l + 1, i))]);
    }
}

void OP::QueueSetting(GameObject* original, Queue& queue, const std::string& name, bool isFish, int fishNum) {
    if (!original || !OpParents) return;
    GameObject* copy = gameObject()->scene()->Instantiate(*original);
    copy->SetActive(false);
    copy->transform()->SetParent(OpParents->transform());
    // A copy that finds no room is still named and stays inactive under OpParents, but no queue
    // will hand it out.
    if (!queue.Enqueue(copy))
        log().Error("OP.QueueSetting: queue " + queue.key() + " is full; a copy is left out");
    copy->transform()->SetPosition(glm::vec3(0.0f));
    copy->transform()->SetEulerAngles(glm::vec3(0.0f));
    copy->name = name;
    copy->pooled = true;
    if (isFish)
        if (SpeciesCopy* fish = copy->GetComponent<SpeciesCopy>()) fish->SetSpeciesNumber(fishNum);
}

GameObject* OP::DequeueObject(Queue& queue, glm::vec3 position) {
    GameObject* object = queue.Dequeue();
    // The pool never makes extra copies on demand, so callers must expect null when all copies of
    // a kind are out.
    if (!object) {
        log().Error("OP.DequeueObject: queue " + queue.key() + " is empty; nothing is handed out");
        return nullptr;
    }
    if (FishParents) object->transform()->SetParent(FishParents->transform(), true);
    object->transform()->SetPosition(position);
    // Activation comes last, so the object already has its parent and position when it becomes
    // active.
    object->SetActive(true);
    return object;
}

void OP::EnqueueObject(GameObject* object) {
    if (!object) {
        log().Warning("OP.EnqueueObject: nothing to take back");
        return;
    }
    // Taking back an object that already waits would put it in its queue twice, and the pool
    // would later hand the same object to two owners.
    Queue* queue = FindQueue(object->name);
    // These quick checks spare most returns the scan of the queue. An object that is merely
    // inactive, but not under OpParents, is still taken back.
    const bool parked =
        !object->activeSelf() && OpParents && object->transform()->parent() == OpParents->transform();
    if (parked && queue && queue->Contains(object)) {
        log().Warning("OP.EnqueueObject: " + object->name + " is already in the pool");
        return;
    }
    object->SetActive(false);
    object->transform()->SetPosition(glm::vec3(0.0f));
    object->transform()->SetEulerAngles(glm::vec3(0.0f));
    if (OpParents) object->transform()->SetParent(OpParents->transform(), true);
    // An object with an unknown name has already been deactivated and moved under OpParents at
    // this point, so it leaves play all the same.
    if (!queue) {
        log().Warning("OP.EnqueueObject: no queue is registered for '" + object->name +
                      "'; it is parked and never handed out again");
        return;
    }
    if (!queue->Enqueue(object))
        log().Error("OP.EnqueueObject: queue " + queue->key() + " is full; " + object->name + " is parked");
}

OP::Queue* OP::FindQueue(std::string_view name) {
    // Uses find rather than the index operator, so that an unknown name does not add an empty
    // entry to the registry.
    auto it = queueDictionary.find(name);
    return it == queueDictionary.end() ? nullptr : it->second;
}

const OP::Queue* OP::FindQueue(std::string_view name) const {
    auto it = queueDictionary.find(name);
    return it == queueDictionary.end() ? nullptr : it->second;
}

// Returns null for a level outside 1 to 6. The lists themselves are empty until Initialized has
// run.
const std::vector<OP::Queue*>* OP::LevelQueues(int level) const {
    switch (level) {
        case 1:
            return &Fish_Lv1_Queue;
        case 2:
            return &Fish_Lv2_Queue;
        case 3:
            return &Fish_Lv3_Queue;
        case 4:
            return &Fish_Lv4_Queue;
        case 5:
            return &Fish_Lv5_Queue;
        case 6:
            return &Fish_Lv6_Queue;
        default:
            return nullptr;
    }
}

void OP::DequeueParticle(std::string_view name, engine::Transform* anchor, float scale) {
    if (!anchor) return;
    const bool target = name == "TARGET";
    // Unknown names are turned away before anything is dequeued, so no copy leaves the pool
    // without being listed.
    if (!target && name != "HUNT") return;
    GameObject* particle =
        DequeueObject(target ? targetParticle_Queue : huntParticle_Queue, anchor->position());
    if (!particle) return;
    engine::Transform* t = particle->transform();
    if (!target) {
        HuntParticleList.push_back(particle);
        // EnqueueObject does not reset the scale, so a reused copy would otherwise keep that of
        // its last outing.
        t->localScale = glm::vec3(scale);
        return;
    }
    // Unlike a hunt particle, which stays where it was placed, a target particle becomes a child
    // of the anchor with no offset and so moves along with it.
    t->SetParent(anchor, false);
    t->localPosition = glm::vec3(0.0f);
    TargetParticleList.push_back(particle);
    // A shrink still running from this particle's last outing would fight the new one.
    engine().tweens.Kill(t);
    // The previous shrink may have left the scale at zero, so the starting size is set again,
    // after the old tween is stopped and before the new one begins.
    t->localScale = glm::vec3(scale);
    engine().tweens.Scale(t, glm::vec3(0.0f), 1.0f);
}

void OP::ParticleListClear() {
    // EnqueueObject does not touch these lists, so iterating them here is sound. A particle
    // returned earlier by another route is still listed; if it is waiting in its queue, the
    // duplicate check there ignores it.
    for (GameObject* p : HuntParticleList) EnqueueObject(p);
    for (GameObject* p : TargetParticleList) EnqueueObject(p);
    HuntParticleList.clear();
    TargetParticleList.clear();
}

nlohmann::json DumpPool(const OP& pool) {
    nlohmann::json out = nlohmann::json::object();
    // Counts the copies waiting in each queue, not those lent out, so a number below the queue's
    // capacity can simply mean that copies are in use.
    for (const OP::Queue& q : pool.FishQueues) out[q.key()] = q.Count();
    for (const OP::Queue* q : {&pool.Bait_Lv2_Queue, &pool.Bait_Lv3_Queue, &pool.Bait_Lv4_Queue,
                               &pool.Bait_Lv5_Queue, &pool.FishImg_Queue, &pool.TimeAttackFishImg_Queue,
                               &pool.huntParticle_Queue, &pool.targetParticle_Queue})
        out[q->key()] = q->Count();
    return out;
}
