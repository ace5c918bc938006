// The settings: a JSON object from assets/settings.json, with one key at a time overridden from the
// command line. Both take text from outside, so their faults must come back as one clear line.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Settings.h"

namespace {

const char* kBase = R"({"platform": {"packageId": "com.example"}, "ads": {"networks": ["A", "B"]}, "n": 1})";

TEST(Settings, OverrideSetsDottedKeysAndMakesMissingObjects) {
    engine::Settings s;
    ASSERT_TRUE(s.LoadText(kBase));
    EXPECT_TRUE(s.Override("platform.packageId", "com.other"));
    EXPECT_TRUE(s.Override("links.facebook", "https://x"));
    EXPECT_TRUE(s.Override("a.b.c", "2.5"));
    EXPECT_EQ(s.GetString("platform.packageId"), "com.other");
    EXPECT_EQ(s.GetString("links.facebook"), "https://x");
    EXPECT_DOUBLE_EQ(s.GetNumber("a.b.c", 0), 2.5);
}

TEST(Settings, ANumberGivenAsTextMustBeFiniteAndIntegersClampToTheirRange) {
    engine::Settings s;
    ASSERT_TRUE(s.LoadText(R"({"a": "nan", "b": "-inf", "c": "1e300", "d": "-7.9", "e": 3e12, "f": "x"})"));
    EXPECT_EQ(s.GetInt("a", 5), 5);  // found by the settings fuzz target: NaN was cast to int
    EXPECT_DOUBLE_EQ(s.GetNumber("a", 1.5), 1.5);
    EXPECT_DOUBLE_EQ(s.GetNumber("b", 1.5), 1.5);
    EXPECT_EQ(s.GetInt("c", 0), 2147483647);
    EXPECT_EQ(s.GetInt("d", 0), -7);
    EXPECT_EQ(s.GetInt("e", 0), 2147483647);
    EXPECT_EQ(s.GetInt("f", 9), 9);
}

TEST(Settings, OverrideRefusesKeysThatRunThroughAValueOrHaveAnEmptyPart) {
    struct Case {
        const char* key;
        const char* errorHas;
    };
    const Case cases[] = {
        {"platform.packageId.x", "'packageId' holds string, not an object"},
        {"n.x", "'n' holds number"},
        // An index would grow the array to whatever size it names.
        {"ads.networks.4000000000", "'networks' holds array"},
        {"a..b", "a part of the key is empty"},
        {".a", "a part of the key is empty"},
        {"a.", "a part of the key is empty"},
        {"", "a part of the key is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        engine::Settings s;
        ASSERT_TRUE(s.LoadText(kBase));
        const std::string before = s.root().dump();
        std::string error;
        EXPECT_FALSE(s.Override(c.key, "1", &error));
        EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
        EXPECT_EQ(s.root().dump(), before);
    }
}

TEST(Settings, ALoadErrorNamesTheSourceTheReasonAndWhere) {
    struct Case {
        const char* text;
        const char* errorHas;
    };
    const Case cases[] = {
        // The number where the ':' belongs, at line 3, column 7.
        {"{\n  \"a\": 1,\n  \"b\" 2\n}", "parse error at line 3, column 7: syntax error"},
        {"[1,\n2,,3]", "line 2, column 3"},
        {"{\"a\": 1", "unexpected end of input"},
        {"", "unexpected end of input"},
        {"[1, 2]", "the top level is array, not a JSON object"},
        {"\"text\"", "the top level is string"},
        // A number too large for a double: the parser throws something other than a parse error.
        {"7777e0777777e0", "number overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Settings s;
        ASSERT_TRUE(s.LoadText(kBase));
        std::string error;
        EXPECT_FALSE(s.LoadText(c.text, &error, "assets/settings.json"));
        EXPECT_EQ(error.rfind("assets/settings.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
        EXPECT_EQ(s.GetInt("n", 0), 1);  // the old values stay
    }
}

}  // namespace
