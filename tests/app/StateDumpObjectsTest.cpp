// The state dump's "objects" member, built from the references components declare: the first owner
// wins, a field name two classes share is keyed by class, pooled objects are left out.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/StateDump.h"
#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"

namespace {

using engine::GameObject;

template <const char* kName>
class Owner : public engine::Cloneable<Owner<kName>> {
public:
    GameObject* target = nullptr;
    GameObject* solo = nullptr;
    const char* TypeName() const override { return kName; }
    void Fields(engine::FieldVisitor& v) override {
        v.Ref("target", target);
        v.Ref("solo", solo);
    }
};
constexpr char kA[] = "OwnerA";
constexpr char kB[] = "OwnerB";

TEST(StateDumpObjects, FirstOwnerWinsSharedNamesAreKeyedByClassPooledObjectsAreLeftOut) {
    engine::Engine engine(true, 1);
    engine.log.SetEcho(false);
    engine::Scene& scene = engine.NewScene("objects");
    GameObject* x = scene.CreateObject("x");
    GameObject* y = scene.CreateObject("y");
    GameObject* z = scene.CreateObject("z");
    GameObject* w = scene.CreateObject("w");
    GameObject* pooled = scene.CreateObject("pooled");
    pooled->pooled = true;
    auto* a1 = scene.CreateObject("a1")->AddComponent<Owner<kA>>();
    a1->target = x;
    a1->solo = y;
    auto* a2 = scene.CreateObject("a2")->AddComponent<Owner<kA>>();
    a2->target = z;
    a2->solo = z;
    auto* b1 = scene.CreateObject("b1")->AddComponent<Owner<kB>>();
    b1->target = w;
    b1->solo = pooled;  // pooled: neither listed nor making "solo" a shared name

    const nlohmann::json objects = app::BuildState(engine)["objects"];
    ASSERT_EQ(objects.size(), 3u) << objects.dump();
    EXPECT_EQ(objects["OwnerA.target"]["name"], "x");
    EXPECT_EQ(objects["OwnerB.target"]["name"], "w");
    EXPECT_EQ(objects["solo"]["name"], "y");
    EXPECT_EQ(objects["solo"]["active"], true);
}

}  // namespace
