// A button's operation must exist when the scene is built: CheckButtonBindings names every button
// bound to an operation nobody registered, active or not, and lets unbound buttons be.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

namespace {

// One row of the table below. Only "Menu.Open" is ever registered, so a row that binds another
// name stays unresolved even with registered set.
struct BindingCase {
    const char* name;
    const char* operation;  ///< the button's binding
    bool registered;        ///< whether the scene registers "Menu.Open"
    bool active;            ///< whether the button's object is shown
    int unresolved;         ///< what the check reports
};

class ButtonBindings : public ::testing::TestWithParam<BindingCase> {};

// Each row builds a fresh engine, so neither registrations nor log lines carry over from one row
// to the next.
TEST_P(ButtonBindings, EveryBoundOperationIsRegistered) {
    const BindingCase& c = GetParam();
    engine::Engine e(true, 1);
    e.log.SetEcho(false);
    engine::Scene& scene = e.NewScene("bindings");
    engine::GameObject* obj = scene.CreateObject("MenuButton");
    obj->AddComponent<engine::ui::Button>()->operation = c.operation;
    obj->SetActive(c.active);
    // The button is bound before the operation exists. The check looks the name up when it is
    // called, so this order still resolves.
    if (c.registered) e.operations.Register("Menu.Open", [] {});

    EXPECT_EQ(engine::ui::CheckButtonBindings(scene), c.unresolved);
    int errors = 0;
    // Every Error line in the log is counted, so a row that expects 0 also proves that nothing
    // else logged an error. Each line must name both the object and the quoted operation.
    for (const engine::LogLine& line : e.log.Lines())
        if (line.level == engine::LogLevel::Error) {
            ++errors;
            EXPECT_NE(line.text.find("MenuButton"), std::string::npos) << line.text;
            EXPECT_NE(line.text.find(std::string("'") + c.operation + "'"), std::string::npos) << line.text;
        }
    EXPECT_EQ(errors, c.unresolved) << "one error line per unresolved button";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonBindings,
    ::testing::Values(BindingCase{"Registered", "Menu.Open", true, true, 0},
                      BindingCase{"Missing", "Menu.Open", false, true, 1},
                      BindingCase{"MissingOnAHiddenButton", "Menu.Open", false, false, 1},
                      BindingCase{"OtherNameRegistered", "Menu.Close", true, true, 1},
                      BindingCase{"Unbound", "", false, true, 0}),
    [](const ::testing::TestParamInfo<BindingCase>& info) { return std::string(info.param.name); });

// Nothing is registered here, so "Missing.A", "Missing.B" and "Missing.C" are all unresolved. A
// check that stopped at the first bad button would return 1 instead of 3.
TEST(ButtonBindings, CountsEveryUnresolvedButton) {
    engine::Engine e(true, 1);
    e.log.SetEcho(false);
    engine::Scene& scene = e.NewScene("bindings");
    for (const char* name : {"A", "B", "C"})
        scene.CreateObject(name)->AddComponent<engine::ui::Button>()->operation =
            std::string("Missing.") + name;
    EXPECT_EQ(engine::ui::CheckButtonBindings(scene), 3);
    EXPECT_TRUE(e.log.Contains("Button B is bound to 'Missing.B'", engine::LogLevel::Error));
}

}  // namespace
