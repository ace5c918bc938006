#include "engine/scene/Scene.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/routine/RoutineFramePool.h"

namespace engine {

namespace {
// The Update walk asks memory for the components ahead of it: a scene of thousands of fish
// outgrows the caches, and each component and its transform would otherwise be a wait of its own.
// The component comes first, its transform (found through it) some steps later, once the
// component's first line has arrived. Two lines cover what a fish's Update reads of it (its
// per-frame fields follow the component's own, and its block starts at a multiple of 16, so its
// first 66 bytes never span three lines), one its transform's per-frame values (the local values,
// the heading's trigonometry and the parent link, from the line the transform starts). Asking for
// the rest of each object only kept the memory system busy with lines the walk never reads.
constexpr std::size_t kComponentsAhead = 16;
constexpr std::size_t kTransformsAhead = 6;
constexpr std::size_t kRing = 16;  // components asked for, a power of two above the gap between the two
constexpr int kComponentLines = 2;
constexpr int kTransformLines = 1;
static_assert(kComponentsAhead - kTransformsAhead < kRing && (kRing & (kRing - 1)) == 0);
// Below this many members the walk's components and transforms stay in the caches from frame to
// frame (the game's sea, 360, is some 150 KB of them): asking ahead would only add its bookkeeping,
// about half the walk's own cost a member.
constexpr std::size_t kLookAheadFrom = 1024;
// Free routine frames a built scene leaves ready in each size class up to 2 KiB (120 KB at most).
constexpr std::size_t kSpareRoutineFramesPerClass = 32;

void Prefetch(const void* p, int lines) {
    const char* bytes = static_cast<const char*>(p);
    for (int line = 0; line < lines; ++line) __builtin_prefetch(bytes + 64 * line);
}

/// Members of a set in order, from the words as they are when each is reached: for looking ahead,
/// where a member missed or one left since only asks memory for a line in vain.
class AheadCursor {
public:
    AheadCursor(const detail::IndexSet& set, std::size_t count)
        : set_(set), count_(count), words_(std::min(set.wordCount(), (count + 63) / 64)) {
        bits_ = words_ > 0 ? set.Word(0) : 0;
    }
    /// The next member, or count when there is none.
    std::size_t Next() {
        while (bits_ == 0) {
            if (++w_ >= words_) return count_;
            bits_ = set_.Word(w_);
        }
        const std::size_t i = w_ * 64 + static_cast<std::size_t>(std::countr_zero(bits_));
        bits_ &= bits_ - 1;
        return i < count_ ? i : count_;
    }

private:
    const detail::IndexSet& set_;
    std::size_t count_, words_, w_ = 0;
    std::uint64_t bits_ = 0;
};
}  // namespace

Scene::Scene(Engine& engine, std::string sceneName) : engine_(engine), name_(std::move(sceneName)) {
    objects_.reserve(4096);
    components_.reserve(8192);
    for (detail::IndexSet* set : {&pending_, &updating_, &lateUpdating_}) set->Reserve(8192);
}

Scene::~Scene() {
    // The engine clears every routine and tween before it lets a scene with components go (a new
    // scene, or its own end); a scene dropped after a switch has no component left.
    // Newest first: later objects point at earlier ones (a sound channel at the clip it plays, a
    // picture at the asset holder made first), never the other way round.
    components_.clear();
    while (!objects_.empty()) objects_.pop_back();
}

GameObject* Scene::CreateObject(std::string objectName, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(this, std::move(objectName)));
    GameObject* obj = objects_.back().get();
    if (parent) obj->transform()->SetParent(parent->transform(), false);
    return obj;
}

namespace {
void CollectHierarchy(const GameObject& root, std::vector<const GameObject*>& out) {
    out.push_back(&root);
    for (const Transform* child : root.transform()->children()) CollectHierarchy(*child->gameObject(), out);
}
}  // namespace

GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent) {
    // Copy the hierarchy inactive first, so that no hook sees a half-made copy; then wire
    // references and activate in one go, as a freshly loaded object would be.
    std::vector<const GameObject*> sources;
    CollectHierarchy(original, sources);
    CloneMap map;
    map.reserve(sources.size());
    for (const GameObject* src : sources) {
        GameObject* copyParent = src == &original ? parent : map.at(src->transform()->parent()->gameObject());
        objects_.push_back(std::make_unique<GameObject>(this, src->name));
        GameObject* copy = objects_.back().get();
        copy->tag = src->tag;
        copy->pooled = src->pooled;
        copy->activeSelf_ = false;
        copy->activeInHierarchy_ = false;
        if (copyParent) {
            copy->transform_.parent_ = copyParent->transform();
            copyParent->transform_.children_.push_back(&copy->transform_);
        }
        copy->transform_.localPosition = src->transform()->localPosition;
        copy->transform_.localEulerAngles = src->transform()->localEulerAngles;
        copy->transform_.localScale = src->transform()->localScale;
        map.emplace(src, copy);
    }
    // Components are copied without running hooks, then attached in source order.
    const bool wasBuilding = building_;
    building_ = true;
    for (const GameObject* src : sources) {
        GameObject* copy = map.at(src);
        for (const auto& c : src->components()) {
            std::unique_ptr<Component> cc;
            {
                // The copy goes to its class's slab beside the copies made before it.
                const Component& original = *c;
                memory::NextFrom from(memory::SlabOf(typeid(original)));
                cc = c->Clone();
            }
            cc->gameObject_ = nullptr;
            cc->transform_ = nullptr;
            cc->engine_ = nullptr;
            cc->awoken_ = cc->started_ = cc->enabledCalled_ = false;
            copy->Attach(std::move(cc));
        }
    }
    for (const GameObject* src : sources)
        for (const auto& c : map.at(src)->components()) c->RemapReferences(map);
    building_ = wasBuilding;
    for (const GameObject* src : sources) map.at(src)->activeSelf_ = src->activeSelf_;
    GameObject* root = map.at(&original);
    // Refreshing the root walks the copied hierarchy parents first, running Awake/OnEnable.
    const bool rootShouldBeActive =
        root->activeSelf_ &&
        (!root->transform()->parent() || root->transform()->parent()->gameObject()->activeInHierarchy_);
    if (rootShouldBeActive) root->RefreshHierarchyState();
    return root;
}

void Scene::FinishBuilding() {
    building_ = false;
    // Awake then OnEnable per component, objects in creation order, as a loaded scene wakes.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c->enabled_ || !c->gameObject_->activeInHierarchy()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (c->enabled_ && c->gameObject_->activeInHierarchy() && !c->enabledCalled_) {
            c->MarkEnabled();
            c->OnEnable();
        }
    }
    // What waking started has taken the spare routine frames; the first routines of play (a
    // camera's zoom, an effect) should find theirs without asking the heap.
    RoutineFramePool::Reserve(kSpareRoutineFramesPerClass);
}

void Scene::Destroy(GameObject* obj) {
    if (!obj || obj->scene() != this || obj->destroying_) return;
    obj->destroying_ = true;
    doomed_.push_back(obj);
}

namespace {
void CollectForDestruction(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform()->children()) CollectForDestruction(*child->gameObject(), out);
}
}  // namespace

void Scene::FlushDestroyed() {
    if (doomed_.empty()) return;
    std::vector<GameObject*> roots;
    roots.swap(doomed_);
    std::vector<GameObject*> dying;
    for (GameObject* root : roots) {
        // A root inside a hierarchy also asked for goes with that hierarchy (only the roots asked
        // for carry the flag at this point).
        bool insideAnother = false;
        for (const Transform* t = root->transform()->parent(); t; t = t->parent())
            insideAnother = insideAnother || t->gameObject()->destroying_;
        if (insideAnother) continue;
        // OnDisable first, while the whole hierarchy is still in place for the hooks to read.
        root->activeSelf_ = false;
        root->RefreshHierarchyState();
        CollectForDestruction(*root, dying);
        if (Transform* parent = root->transform()->parent()) {
            auto& siblings = parent->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), root->transform()), siblings.end());
            root->transform_.parent_ = nullptr;
        }
    }
    for (GameObject* obj : dying) {
        obj->destroying_ = true;
        engine_.events.Forget(obj);
        engine_.tweens.Kill(obj->transform());
        engine_.tweens.Kill(obj);
        for (const auto& c : obj->components()) {
            engine_.routines.StopAll(c.get());
            engine_.tweens.Kill(c.get());
        }
    }
    components_.erase(std::remove_if(components_.begin(), components_.end(),
                                     [](const Component* c) { return c->gameObject()->destroying_; }),
                      components_.end());
    Reindex();
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<GameObject>& o) { return o->destroying_; }),
                   objects_.end());
}

void Scene::Reindex() {
    for (detail::IndexSet* set : {&pending_, &updating_, &lateUpdating_}) {
        *set = detail::IndexSet{};
        set->Reserve(components_.capacity());
        set->Resize(components_.size());
    }
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        c->creationIndex_ = i;
        if (c->enabledCalled_) Enabled(*c);
    }
}

GameObject* Scene::Find(std::string_view objectName) const {
    for (const auto& obj : objects_)
        if (obj->name == objectName) return obj.get();
    return nullptr;
}

void Scene::Register(Component* component) {
    component->creationIndex_ = components_.size();
    components_.push_back(component);
    for (detail::IndexSet* set : {&pending_, &updating_, &lateUpdating_}) set->Resize(components_.size());
}

void Scene::Enabled(Component& c) {
    const std::size_t i = c.creationIndex_;
    if (!c.started_) {
        pending_.Insert(i);
        return;
    }
    if (!c.noUpdate_) updating_.Insert(i);
    if (!c.noLateUpdate_) lateUpdating_.Insert(i);
}

void Scene::Disabled(Component& c) {
    const std::size_t i = c.creationIndex_;
    pending_.Erase(i);
    updating_.Erase(i);
    lateUpdating_.Erase(i);
}

void Scene::RunStartsAndUpdate() {
    // Every Start of the frame runs before the first Update, as components expect. Each step asks
    // the sets afresh, so a hook that enables or disables a component ahead of it is seen.
    const std::size_t count = components_.size();
    if (pending_.size() != 0) {
        for (std::size_t i = pending_.Next(0, count); i < count; i = pending_.Next(i + 1, count)) {
            Component* c = components_[i];
            pending_.Erase(i);
            c->started_ = true;
            Enabled(*c);
            c->Start();
        }
    }
    // The walk keeps its place in the set's word and reads that word again after each call, so a
    // change the call made ahead of it is seen (later words are read when reached), as asking Next
    // for every member would see it. `beforeEach` only asks for memory.
    const std::size_t words = std::min(updating_.wordCount(), (count + 63) / 64);
    const auto walk = [&](auto&& beforeEach) {
        for (std::size_t w = 0; w < words; ++w) {
            std::uint64_t bits = updating_.Word(w);
            while (bits != 0) {
                const std::size_t bit = static_cast<std::size_t>(std::countr_zero(bits));
                const std::size_t i = w * 64 + bit;
                if (i >= count) return;
                beforeEach();
                Component* c = components_[i];
                c->Update();
                if (c->noUpdate_) updating_.Erase(i);
                bits = updating_.Word(w) & (~std::uint64_t{1} << bit);
            }
        }
    };
    if (updating_.size() < kLookAheadFrom) {
        walk([] {});
        return;
    }
    AheadCursor ahead(updating_, count);
    Component* asked[kRing] = {};
    std::size_t askedCount = 0;
    const auto askNext = [&] {
        const std::size_t j = ahead.Next();
        if (j >= count) return;
        Component* c = components_[j];
        Prefetch(c, kComponentLines);
        asked[askedCount++ & (kRing - 1)] = c;
    };
    for (std::size_t k = 0; k < kComponentsAhead; ++k) askNext();
    std::size_t walked = 0;  // members reached; the one asked for kComponentsAhead before is this one
    walk([&] {
        askNext();
        // The transform of the member kTransformsAhead on, whose component's line was asked for
        // kComponentsAhead - kTransformsAhead steps ago.
        const std::size_t near = walked + kTransformsAhead;
        if (near < askedCount) Prefetch(asked[near & (kRing - 1)]->transform_, kTransformLines);
        ++walked;
    });
}

void Scene::RunLateUpdate() {
    const std::size_t count = components_.size();
    for (std::size_t i = lateUpdating_.Next(0, count); i < count; i = lateUpdating_.Next(i + 1, count)) {
        Component* c = components_[i];
        c->LateUpdate();
        if (c->noLateUpdate_) lateUpdating_.Erase(i);
    }
}

}  // namespace engine
