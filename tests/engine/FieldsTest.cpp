// One field declaration per component: the state dump, the "objects" references and the clone remap
// all derived from the same walk.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"

namespace {

using engine::GameObject;
using engine::RefShow;

// Puts one probe component, whose fields are declared in a single walk, through the three uses of
// that walk: dumping values to JSON, listing references under their field names, and remapping
// pointers when a template tree is instantiated. The fixture supplies an engine and a scene; the
// tests build small object trees there and compare the results with exact expected values. A call
// counter in the probe shows that only the JSON dump evaluates its computed value.
class Marker : public engine::Cloneable<Marker> {
public:
    // Tells two markers on one object apart. No field walk declares it, yet the clone test finds 2
    // in the copy, so a plain member travels without being declared.
    int id = 0;
    const char* TypeName() const override { return "Marker"; }
};

/// Every kind of field once, with each way a reference can show.
class Probe : public engine::Cloneable<Probe> {
public:
    int count = 3;
    float speed = 1.5f;
    std::string label = "a";
    glm::vec3 at{1.0f, 2.0f, 3.0f};
    GameObject* listed = nullptr;
    GameObject* named = nullptr;
    GameObject* hidden = nullptr;
    engine::Transform* anchor = nullptr;
    Marker* marker = nullptr;
    std::vector<GameObject*> items;
    // Raised by the lambda in Fields, so a test can tell whether a walk evaluated the value or
    // merely passed over it.
    int computedCalls = 0;

    const char* TypeName() const override { return "Probe"; }
    void Fields(engine::FieldVisitor& v) override {
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("label", label);
        v.Field("at", at);
        // Handed over as a function, so a visitor that only counts, lists or remaps can leave it
        // uncalled. With count at 3 the dump gets 6.
        v.Computed("twice", [&] {
            ++computedCalls;
            return count * 2;
        });
        // Without a RefShow argument a reference is listed when set but stays out of the JSON
        // dump.
        v.Ref("listed", listed);
        v.Ref("named", named, RefShow::NamedAndListed);
        v.Ref("hidden", hidden, RefShow::RemapOnly);
        v.Ref("anchor", anchor, RefShow::RemapOnly);
        v.Ref("marker", marker);
        // Each set element is listed as the name plus its index, such as item0 and item2.
        v.Refs("item", items);
    }
};

/// Only references: not a member of the dump.
class RefsOnly : public engine::Cloneable<RefsOnly> {
public:
    GameObject* target = nullptr;
    const char* TypeName() const override { return "RefsOnly"; }
    void Fields(engine::FieldVisitor& v) override { v.Ref("target", target); }
};

class FieldsTest : public ::testing::Test {
protected:
    engine::Engine engine{true, 1};
    // Made by the engine member, so engine must stay declared, and therefore constructed, before
    // it.
    engine::Scene& scene = engine.NewScene("fields");
};

TEST_F(FieldsTest, DumpWritesTheDeclaredValuesAndNamesNullWhenUnset) {
    GameObject* owner = scene.CreateObject("owner");
    auto* probe = owner->AddComponent<Probe>();
    EXPECT_TRUE(probe->Dumps());
    EXPECT_EQ(probe->computedCalls, 0) << "counting the values computes none";

    nlohmann::json out = nlohmann::json::object();
    probe->Dump(out);
    // Of the references only named appears, as null while unset. JSON numbers compare by value, so
    // the integers 1, 2, 3 match the floats in at.
    const nlohmann::json expected = {{"count", 3},      {"speed", 1.5}, {"label", "a"},
                                     {"at", {1, 2, 3}}, {"twice", 6},   {"named", nullptr}};
    EXPECT_EQ(out, expected) << out.dump();
    EXPECT_EQ(probe->computedCalls, 1);

    probe->named = scene.CreateObject("Boat");
    out = nlohmann::json::object();
    probe->Dump(out);
    EXPECT_EQ(out["named"], "Boat");

    auto* refsOnly = owner->AddComponent<RefsOnly>();
    refsOnly->target = owner;
    // Still false with target set: a reference that is only listed does not count as a dump value.
    EXPECT_FALSE(refsOnly->Dumps());
    out = nlohmann::json::object();
    refsOnly->Dump(out);
    EXPECT_TRUE(out.empty());
}

TEST_F(FieldsTest, ReferencesListTheSetListedFieldsUnderTheirNames) {
    GameObject* owner = scene.CreateObject("owner");
    GameObject* a = scene.CreateObject("a");
    GameObject* b = scene.CreateObject("b");
    GameObject* m = scene.CreateObject("m");
    auto* probe = owner->AddComponent<Probe>();
    probe->named = a;
    probe->hidden = b;                          // remap only: never listed
    probe->anchor = b->transform();             // remap only
    probe->marker = m->AddComponent<Marker>();  // listed as its object
    probe->items = {a, nullptr, b};             // the unset element is skipped, the indices stay

    engine::ObjectRefs refs;
    probe->DumpReferences(refs);
    std::vector<std::string> seen;
    for (const auto& r : refs) {
        EXPECT_STREQ(r.owner, "Probe");
        seen.push_back(r.field + "=" + r.object->name);
    }
    // The order is that of the declarations in Fields; listed is absent because it is null.
    EXPECT_EQ(seen, (std::vector<std::string>{"named=a", "marker=m", "item0=a", "item2=b"}));
    EXPECT_EQ(probe->computedCalls, 0) << "listing references computes no dump value";
}

TEST_F(FieldsTest, CloneRemapsReferencesIntoTheCopyAndKeepsTheRestAsTheyWere) {
    scene.BeginBuilding();
    GameObject* outside = scene.CreateObject("outside");
    auto* outsideMarker = outside->AddComponent<Marker>();
    GameObject* tmpl = scene.CreateObject("tmpl");
    GameObject* child = scene.CreateObject("child", tmpl);
    GameObject* markers = scene.CreateObject("markers", tmpl);
    markers->AddComponent<Marker>()->id = 1;
    auto* second = markers->AddComponent<Marker>();
    second->id = 2;
    auto* probe = tmpl->AddComponent<Probe>();
    probe->named = child;
    probe->hidden = outside;
    probe->anchor = child->transform();
    probe->marker = second;  // the second of two of its type: the copy must get the second too
    probe->items = {child, outside, nullptr, tmpl};
    auto* refsOnly = child->AddComponent<RefsOnly>();
    refsOnly->target = tmpl;
    tmpl->SetActive(false);
    scene.FinishBuilding();

    GameObject* copy = scene.Instantiate(*tmpl);
    // The copy keeps the children in creation order: child at 0, markers at 1.
    GameObject* copyChild = copy->transform()->GetChild(0)->gameObject();
    GameObject* copyMarkers = copy->transform()->GetChild(1)->gameObject();
    const auto* c = copy->GetComponent<Probe>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->listed, nullptr) << "a null reference stays null";
    EXPECT_EQ(c->named, copyChild);
    EXPECT_EQ(c->hidden, outside) << "a reference outside the template is kept";
    EXPECT_EQ(c->anchor, copyChild->transform()) << "a transform moves to the copy's transform";
    // The two markers alone make up the count, as the transform is not in this list, so index 1 is
    // the second marker.
    ASSERT_EQ(copyMarkers->components().size(), 2u);
    EXPECT_EQ(c->marker, copyMarkers->components()[1].get()) << "the component at the same place";
    EXPECT_EQ(c->marker->id, 2);
    // Element by element: child becomes its copy, outside is kept, null stays null, and tmpl
    // becomes the copy's root.
    EXPECT_EQ(c->items, (std::vector<GameObject*>{copyChild, outside, nullptr, copy}));
    // This reference points up the tree, from a child to the root, so the remap has to know the
    // root as well as what lies below it.
    EXPECT_EQ(copyChild->GetComponent<RefsOnly>()->target, copy);
    EXPECT_EQ(c->computedCalls, 0) << "cloning computes no dump value";

    // The template itself is untouched, and a component reference outside it is kept.
    EXPECT_EQ(probe->named, child);
    EXPECT_EQ(probe->marker, second);
    probe->marker = outsideMarker;
    GameObject* copy2 = scene.Instantiate(*tmpl);
    EXPECT_EQ(copy2->GetComponent<Probe>()->marker, outsideMarker);
}

}  // namespace
