#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/ui/TextMarkup.h"

namespace {

using engine::render::PackRGBA;
using engine::ui::ParseMarkup;
using engine::ui::PlainText;
using engine::ui::TextRun;

constexpr std::uint32_t kBase = 0;  // a run in the text's own colour

struct ExpectedRun {
    std::string text;
    std::uint32_t rgba;  // kBase: not coloured
};

struct MarkupCase {
    const char* name;
    std::string source;
    std::vector<ExpectedRun> runs;
};

class UiTextMarkupTest : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(UiTextMarkupTest, SplitsIntoColouredRuns) {
    const MarkupCase& c = GetParam();
    std::vector<TextRun> runs;
    ParseMarkup(c.source, runs);
    ASSERT_EQ(runs.size(), c.runs.size());
    std::string plain;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(std::string(runs[i].text), c.runs[i].text) << "run " << i;
        EXPECT_EQ(runs[i].colored, c.runs[i].rgba != kBase) << "run " << i;
        if (runs[i].colored) {
            EXPECT_EQ(PackRGBA(runs[i].color), c.runs[i].rgba) << "run " << i;
        }
        plain += c.runs[i].text;
    }
    EXPECT_EQ(PlainText(c.source), plain);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UiTextMarkupTest,
    ::testing::Values(
        MarkupCase{"Plain", "Catch 12 fish", {{"Catch 12 fish", kBase}}}, MarkupCase{"Empty", "", {}},
        MarkupCase{"NamedSpan", "a<color=red>b</color>c", {{"a", kBase}, {"b", 0xFF0000FF}, {"c", kBase}}},
        MarkupCase{"HexSpan", "<color=#00FF80>+25%</color>", {{"+25%", 0x00FF80FF}}},
        MarkupCase{"HexWithAlpha", "<color=#11223344>x</color>", {{"x", 0x11223344}}},
        MarkupCase{"Nested",
                   "<color=red>a<color=#0000FF>b</color>c</color>d",
                   {{"a", 0xFF0000FF}, {"b", 0x0000FFFF}, {"c", 0xFF0000FF}, {"d", kBase}}},
        MarkupCase{"AquaAndCyanAgree",
                   "<color=aqua>a</color><color=cyan>b</color>",
                   {{"a", 0x00FFFFFF}, {"b", 0x00FFFFFF}}},
        MarkupCase{"WebGreenAndOrange",
                   "<color=green>g</color><color=orange>o</color>",
                   {{"g", 0x008000FF}, {"o", 0xFFA500FF}}},
        MarkupCase{"QuotedAndAnyCase", "<COLOR=\"Yellow\">y</Color>", {{"y", 0xFFFF00FF}}},
        MarkupCase{"UnknownTagIsText", "<b>big</b> catch", {{"<b>big</b> catch", kBase}}},
        MarkupCase{"StrayCloseIsText", "x</color>y", {{"x</color>y", kBase}}},
        MarkupCase{"UnreadableColourIsText", "<color=nope>x</color>", {{"<color=nope>x</color>", kBase}}},
        MarkupCase{"ShortHexIsText", "<color=#FFF>x</color>", {{"<color=#FFF>x</color>", kBase}}},
        MarkupCase{"UnterminatedTagIsText", "a <color=red", {{"a <color=red", kBase}}},
        MarkupCase{"UnclosedSpanRunsToTheEnd", "a<color=white>b", {{"a", kBase}, {"b", 0xFFFFFFFF}}},
        MarkupCase{
            "LessThanInTextStays", "1 < 2 <color=black>ok</color>", {{"1 < 2 ", kBase}, {"ok", 0x000000FF}}},
        MarkupCase{"Utf8Kept", "<color=blue>Kürbis ✓</color>", {{"Kürbis ✓", 0x0000FFFF}}}),
    [](const ::testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.name); });

TEST(UiTextMarkup, NestingDeeperThanTheLimitShowsTheExtraTagsAsText) {
    std::string source;
    for (int i = 0; i < engine::ui::kMaxColorNesting + 1; ++i) source += "<color=red>";
    source += "x";
    std::vector<TextRun> runs;
    ParseMarkup(source, runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(std::string(runs[0].text), "<color=red>x");
    EXPECT_TRUE(runs[0].colored);
}

}  // namespace
