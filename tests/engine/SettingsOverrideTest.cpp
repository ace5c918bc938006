// --set KEY=VALUE on the settings: a dotted key walks objects only. The refused keys came from the
// settings fuzz target (each threw out of Override, one after growing an array to the index named).

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Settings.h"

namespace {

struct OverrideCase {
    const char* key;
    bool applies;
};

class SettingsOverride : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(SettingsOverride, WalksObjectsOnlyAndRefusesTheRest) {
    engine::Settings s;
    ASSERT_TRUE(s.LoadText(R"({"platform": {"packageId": "com.x"}, "list": [1, 2], "gap": null})"));
    const nlohmann::json before = s.root();
    s.Override(GetParam().key, "7");
    if (GetParam().applies) {
        EXPECT_EQ(s.GetInt(GetParam().key, 0), 7);
    } else {
        EXPECT_EQ(s.root(), before) << "a refused key changed the settings";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsOverride,
    ::testing::Values(OverrideCase{"platform.packageId", true}, OverrideCase{"links.facebook.deep", true},
                      OverrideCase{"gap.inner", true}, OverrideCase{"a..b", false}, OverrideCase{".a", false},
                      OverrideCase{"a.", false}, OverrideCase{"", false},
                      OverrideCase{"platform.packageId.x", false}, OverrideCase{"list.74605937", false},
                      OverrideCase{"list.0.x", false}));

}  // namespace
