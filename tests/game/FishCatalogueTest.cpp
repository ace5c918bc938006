/*
 * Tests the fish catalogue from end to end: species numbering, parsing one tab-separated row,
 * saving and loading the file, and refreshing the list from a downloaded export. Small builders at
 * the top produce rows and whole catalogues, which the tests then spoil in one place to provoke a
 * given error. File tests work on a temporary path. Download tests run a real engine against a
 * local HTTP server and advance frames until the load counter moves. The file path accepts a
 * complete catalogue or nothing, while the loader applies rows in order and keeps those before the
 * first bad one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/DepthBands.h"
#include "game/core/FishData.h"
#include "game/core/GoogleSheetManager.h"
#include "support/LocalHttpServer.h"

namespace {

const std::string kAssetPath = std::string(SALTLINE_ASSET_DIR) + "/FishData.tsv";
// Carries no line end, because Catalogue puts a line end in front of each row instead of behind
// it.
const std::string kHeader = "FishName\tFishLv\tFishNum\tPrice\tSpeed\tArea\tLimitY";

// Binary mode keeps carriage returns as they are, so comparisons are byte for byte. A file that
// cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller opens it again.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A valid data row for species `num`, with the level the numbering gives it.
std::string Row(int num, const std::string& name = "Fish", const std::string& price = "10") {
    // Speed, area and limit are the same for each species. Tests replace rows by searching for
    // this exact text, so a changed format must still give the same string for the same arguments.
    return name + "\t" + std::to_string(FishData::LevelOfSpecies(num)) + "\t" + std::to_string(num) + "\t" +
           price + "\t2.5\t6\t-4";
}

// Builds the header plus `rows` rows with no line end after the last one, so Catalogue(45) has 46
// lines. Asking for 46 rows adds a species 45, which lies outside the numbering and gets level 0.
std::string Catalogue(int rows, const std::string& lineEnd = "\n") {
    std::string text = kHeader;
    for (int i = 0; i < rows; ++i) text += lineEnd + Row(i, "Fish " + std::to_string(i));
    return text;
}

// The catalogue's download address on the test server; every path answers alike.
constexpr const char* kExportPath = "/export?format=tsv";

// Answers every connection with one canned catalogue answer.
class LocalHttpServer : public testing_support::LocalHttpServer {
public:
    // With `hold` set, a test can look at a load that is still waiting and then let the answer go
    // with Release.
    LocalHttpServer(int status, std::string body, bool hold = false)
        : testing_support::LocalHttpServer(status, std::move(body), hold) {
        SetContentType("text/tab-separated-values");
    }
    std::string Url() const { return testing_support::LocalHttpServer::Url(kExportPath); }
};

// The loader on a scene of its own, over 45 rows named "Old 0" .. "Old 44".
class Loader : public ::testing::Test {
protected:
    // Runs before each test, so each one gets a new engine, a full list and a loader already tied
    // to that list.
    void SetUp() override {
        engine.log.SetEcho(false);
        engine.web.Init(engine.log);
        // These rows differ from those of Catalogue in name, price, speed and area, so a row that
        // was applied shows up as changed.
        for (int i = 0; i < FishData::kSpeciesCount; ++i)
            data.FishDataList.push_back(
                {"Old " + std::to_string(i), FishData::LevelOfSpecies(i), i, 1, 1.0f, 1.0f, -4.0f});
        // The snapshot must be taken after the list is filled and before a load touches it,
        // because ChangedRows measures against it.
        old = data.FishDataList;
        object = engine.NewScene("Catalogue").CreateObject("GoogleSheetManager");
        loader = object->AddComponent<GoogleSheetManager>();
        // The loader works directly on the fixture's list, so the tests read results from `data`
        // without asking the loader for them.
        loader->FishInfo = &data;
    }

    // Runs frames until `done` or five seconds of real time.
    bool RunUntil(const std::function<bool()>& done) {
        // The limit is wall-clock time, not frame time, because the server answers in real time.
        // The short sleep per frame gives its thread room to run, and the last call of `done`
        // after the loop still accepts a result that arrives right at the deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            engine.RunFrame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Reads the counter before starting the routine, so a load that ends at once, such as one with
    // a refused address, is still noticed. The result only says that the load finished;
    // LastLoadSucceeded says how.
    bool RunLoad() {
        const int before = loader->LoadsFinished;
        loader->StartRoutine(loader->Load());
        return RunUntil([&] { return loader->LoadsFinished != before; });
    }
    // Compares position by position over the length of the snapshot, so the live list must not be
    // shorter than it.
    int ChangedRows() const {
        int changed = 0;
        for (std::size_t i = 0; i < old.size(); ++i) changed += data.FishDataList[i] == old[i] ? 0 : 1;
        return changed;
    }
    bool LoggedError(const std::string& text) const {
        return engine.log.Contains(text, engine::LogLevel::Error);
    }
    // Counts over the whole log, so a test that loops over cases clears the log first.
    std::size_t ErrorCount() const {
        return static_cast<std::size_t>(
            std::count_if(engine.log.Lines().begin(), engine.log.Lines().end(),
                          [](const engine::LogLine& l) { return l.level == engine::LogLevel::Error; }));
    }

    // The list lives beside the engine, not inside it, so a test can reset or inspect it between
    // loads.
    engine::Engine engine;
    FishData data;
    std::vector<FishInformation> old;
    // Both pointers refer to things created through the engine's scene; the fixture does not
    // delete them.
    engine::GameObject* object = nullptr;
    GoogleSheetManager* loader = nullptr;
};

// Gives each test a log and a temporary file path of its own.
class FishDataFile : public ::testing::Test {
protected:
    void SetUp() override {
        log.SetEcho(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name is part of the file name, so tests of this fixture that run side by side
        // do not overwrite each other's file.
        path = ::testing::TempDir() + "catalogue_" + info->name() + ".tsv";
        // Clears what an interrupted earlier run may have left. Removing a file that does not
        // exist is not an error.
        std::filesystem::remove(path);
    }
    void TearDown() override { std::filesystem::remove(path); }

    engine::Log log;
    std::string path;
};

}  // namespace

// Checks the first species of each level, and the last one too where a level has more than one.
// The index counts from 0 within a level and the identifier from 1: level 2 starts at number 14,
// so index 11 is number 25 and FISH_LV2_012.
TEST(SpeciesNumbering, IdentifiersAndNumbersFollowTheLevels) {
    struct Case {
        int level, index, number;
        const char* id;
    };
    const Case cases[] = {
        {1, 0, 0, "FISH_LV1_001"},   {1, 13, 13, "FISH_LV1_014"}, {2, 0, 14, "FISH_LV2_001"},
        {2, 11, 25, "FISH_LV2_012"}, {3, 0, 26, "FISH_LV3_001"},  {3, 8, 34, "FISH_LV3_009"},
        {4, 0, 35, "FISH_LV4_001"},  {4, 4, 39, "FISH_LV4_005"},  {5, 0, 40, "FISH_LV5_001"},
        {5, 3, 43, "FISH_LV5_004"},  {6, 0, 44, "FISH_LV6_001"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(FishData::SpeciesNumber(c.level, c.index), c.number);
        EXPECT_EQ(FishData::SpeciesId(c.level, c.index), c.id);
        EXPECT_EQ(FishData::SpeciesIdOfNumber(c.number), c.id);
        EXPECT_EQ(FishData::LevelOfSpecies(c.number), c.level);
    }
    // Checked while compiling: the last level starts at 44 and holds one species, which gives 45.
    // A change to the level sizes that does not match kSpeciesCount will not build.
    static_assert(FishData::FirstSpeciesOfLevel(6) + FishData::SpeciesCountOfLevel(6) ==
                  FishData::kSpeciesCount);
}

TEST(SpeciesNumbering, OutOfRangeGivesNoSpecies) {
    // An index past its level must not run into the next one. Level 1 holds 14 species, so {1, 14}
    // would otherwise become number 14, the first fish of level 2; {2, 12} would likewise become
    // 26.
    const int badPairs[][2] = {{0, 0}, {7, 0}, {-1, 0}, {1, 14}, {1, -1}, {6, 1}, {2, 12}};
    for (const auto& p : badPairs) {
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
        EXPECT_EQ(FishData::SpeciesNumber(p[0], p[1]), -1);
        EXPECT_EQ(FishData::SpeciesId(p[0], p[1]), "");
    }
    // Level 0 is the answer for a number that belongs to no species, and 45 is the first number
    // past the end.
    for (int num : {-1, 45, 1000}) {
        EXPECT_EQ(FishData::LevelOfSpecies(num), 0);
        EXPECT_EQ(FishData::SpeciesIdOfNumber(num), "");
    }
    EXPECT_EQ(FishData::FirstSpeciesOfLevel(0), -1);
    EXPECT_EQ(FishData::SpeciesCountOfLevel(7), 0);
}

TEST(FishDataRow, ParsesSevenColumnsWithWhiteSpaceAroundNumbersOnly) {
    struct Case {
        const char* row;
        FishInformation expected;
    };
    // White space counts as part of a name but is dropped around numbers, including the carriage
    // return a CRLF file leaves after the last column. Columns after the seventh are ignored, and
    // an empty name is accepted here.
    const Case cases[] = {
        {"Silver Sprat\t1\t3\t10\t3.8\t5\t-4", {"Silver Sprat", 1, 3, 10, 3.8f, 5.0f, -4.0f}},
        {"  Spaced Name \t 1 \t3\t 10\t3.8 \t5\t-4\r", {"  Spaced Name ", 1, 3, 10, 3.8f, 5.0f, -4.0f}},
        {"Extra\t1\t3\t0\t.5\t1e1\t-4.25\tignored\tcolumns", {"Extra", 1, 3, 0, 0.5f, 10.0f, -4.25f}},
        {"Max\t1\t3\t2147483647\t1\t2\t-60", {"Max", 1, 3, INT32_MAX, 1.0f, 2.0f, -60.0f}},
        {"\t1\t3\t0\t0\t0\t0", {"", 1, 3, 0, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        FishInformation out;
        // An empty reason means success. The second argument is the position the row must hold, so
        // each row here carries number 3.
        EXPECT_EQ(FishData::ParseRow(c.row, 3, out), "");
        EXPECT_EQ(out, c.expected);
    }
}

TEST(FishDataRow, RefusesARowThatCannotBeTrustedAndKeepsTheOldValues) {
    struct Case {
        const char* row;
        const char* reasonHas;
    };
    // A value in quotes in the reason could not be read as a number; one without quotes was read
    // and then failed a rule. So -2147483648 fits 32 bits and is refused as below 0, while
    // -2147483649 already fails as a number. -1e39 is beyond the range of a float, and an empty
    // row counts as one empty column.
    const Case cases[] = {
        {"Short\t1\t3\t10\t3.8\t5", "has 6 columns"},
        {"", "has 1 columns"},
        {"Word\t1\t3\tabc\t3.8\t5\t-4", "Price 'abc'"},
        {"Trailing\t1\t3\t10x\t3.8\t5\t-4", "Price '10x'"},
        {"Empty\t1\t3\t\t3.8\t5\t-4", "Price ''"},
        {"Blank\t1\t3\t   \t3.8\t5\t-4", "Price"},
        {"Comma\t1\t3\t10\t3,8\t5\t-4", "Speed '3,8'"},
        {"RealLevel\t1.0\t3\t10\t3.8\t5\t-4", "FishLv '1.0'"},
        {"TooBig\t1\t3\t2147483648\t3.8\t5\t-4", "Price '2147483648'"},
        {"TooSmall\t1\t3\t-2147483649\t3.8\t5\t-4", "Price"},
        {"Infinite\t1\t3\t10\tinf\t5\t-4", "Speed 'inf'"},
        {"NotANumber\t1\t3\t10\t3.8\tnan\t-4", "Area 'nan'"},
        {"Overflow\t1\t3\t10\t3.8\t5\t-1e39", "LimitY '-1e39'"},
        {"Hex\t1\t3\t10\t0x10\t5\t-4", "Speed '0x10'"},
        {"LevelZero\t0\t3\t10\t3.8\t5\t-4", "FishLv 0 is outside 1..6"},
        {"LevelSeven\t7\t3\t10\t3.8\t5\t-4", "FishLv 7 is outside 1..6"},
        {"Moved\t1\t4\t10\t3.8\t5\t-4", "FishNum 4 is not its position 3"},
        // Species 3 is a level-1 fish: its pool queue and spawning band say so.
        {"OtherLevel\t2\t3\t10\t3.8\t5\t-4", "FishLv 2 is not the level 1 that species 3 holds"},
        {"TopLevel\t6\t3\t10\t3.8\t5\t-4", "FishLv 6 is not the level 1"},
        {"Negative\t1\t3\t-1\t3.8\t5\t-4", "Price -1 is below 0"},
        {"Lowest\t1\t3\t-2147483648\t3.8\t5\t-4", "Price -2147483648 is below 0"},
    };
    // The values differ from those in the bad rows, so a partly written result shows. The row that
    // fails at LimitY is the strictest case: its first six columns are valid and still must not
    // reach `out`.
    const FishInformation old{"Old", 1, 3, 99, 1.0f, 2.0f, -5.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        FishInformation out = old;
        const std::string reason = FishData::ParseRow(c.row, 3, out);
        EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
        EXPECT_EQ(out, old);
    }
}

// Uses names with a leading space and floats that need many digits, such as -4/3 and 123456.79.
// The lists are compared exactly, so writing too few digits would fail this test.
TEST_F(FishDataFile, SavedCatalogueLoadsBackUnchanged) {
    FishData data;
    for (int i = 0; i < FishData::kSpeciesCount; ++i)
        data.FishDataList.push_back({" name " + std::to_string(i), FishData::LevelOfSpecies(i), i,
                                     7 + i * 1000, 0.1f * static_cast<float>(i) + 1e-7f, 123456.79f,
                                     -4.0f / 3.0f});
    ASSERT_TRUE(data.SaveTsv(path));
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.substr(0, kHeader.size() + 1), kHeader + "\n");
    EXPECT_NE(text.back(), '\n');  // the export's form: no line end after the last row

    FishData back;
    ASSERT_TRUE(back.LoadTsv(path, log));
    EXPECT_EQ(back.FishDataList, data.FishDataList);
    // Looks for a leftover under the path with .saving added; a successful save must leave only
    // the finished file.
    EXPECT_FALSE(std::filesystem::exists(path + ".saving"));
}

TEST_F(FishDataFile, LoadAcceptsTheLineEndsEditorsLeave) {
    // One line end after the last row is tolerated, with or without carriage returns. A second one
    // counts as a further line and is refused in the next test.
    for (const std::string& text : {Catalogue(45), Catalogue(45) + "\n", Catalogue(45, "\r\n") + "\r\n"}) {
        WriteFile(path, text);
        FishData data;
        ASSERT_TRUE(data.LoadTsv(path, log)) << (log.Lines().empty() ? "" : log.Lines().back().text);
        ASSERT_EQ(data.FishDataList.size(), 45u);
        EXPECT_EQ(data.FishDataList[44].FishName, "Fish 44");
        EXPECT_EQ(data.FishDataList[44].LimitY, -4.0f);
    }
}

TEST_F(FishDataFile, LoadRefusesABadFileAndKeepsTheList) {
    std::string badRow = Catalogue(45);
    // Swaps row 20 for the same row with a price that is not a number. The search text must match
    // what Catalogue wrote, name included.
    badRow.replace(badRow.find(Row(20, "Fish 20")), Row(20, "Fish 20").size(), Row(20, "Fish 20", "lots"));
    std::string badHeader = Catalogue(45);
    // Replaces the eight characters of FishName, so only the first header column is wrong.
    badHeader.replace(0, 8, "Name");
    struct Case {
        const char* what;
        std::string text;
        const char* logHas;
    };
    // Line counts include the header, so 44 rows make 45 lines. With two trailing line ends only
    // one is forgiven: 46 lines plus one empty line give 47. Row numbers in messages count data
    // rows from 1, so species 20 is reported as row 21.
    const Case cases[] = {
        {"44 rows", Catalogue(44), "has 45 lines"},
        {"46 rows", Catalogue(46), "has 47 lines"},
        {"two trailing line ends", Catalogue(45) + "\n\n", "has 47 lines"},
        {"a species moved to level 6",
         Catalogue(45).replace(Catalogue(45).find(Row(20, "Fish 20")), Row(20, "Fish 20").size(),
                               "Fish 20\t6\t20\t10\t2.5\t6\t-4"),
         "row 21: FishLv 6 is not the level 2 that species 20 holds"},
        {"bad price", badRow, "row 21: Price 'lots'"},
        {"wrong header", badHeader, "header column 0"},
        {"empty file", "", "has 1 lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path, c.text);
        FishData data;
        // Starts from a single entry, so a list that was replaced or partly filled would show in
        // its size.
        data.FishDataList = {{"Kept", 1, 0, 1, 1.0f, 1.0f, -4.0f}};
        // Without this, the message of an earlier case could satisfy the check of a later one.
        log.Clear();
        EXPECT_FALSE(data.LoadTsv(path, log));
        EXPECT_EQ(data.FishDataList.size(), 1u);
        EXPECT_TRUE(log.Contains(c.logHas, engine::LogLevel::Error)) << log.Lines().back().text;
    }
    FishData data;
    EXPECT_FALSE(data.LoadTsv(path + ".missing", log));
    EXPECT_TRUE(log.Contains("cannot open", engine::LogLevel::Error));
}

TEST_F(FishDataFile, SaveRefusesWhatItCannotWriteFaithfullyAndLeavesTheFile) {
    WriteFile(path, "previous");
    FishData shipped;
    ASSERT_TRUE(shipped.LoadTsv(kAssetPath, log));
    struct Case {
        const char* what;
        void (*spoil)(FishData&);
    };
    // Each case spoils one thing in an otherwise valid catalogue. A tab or line end inside a name
    // would shift columns or rows when read back, and the other cases break rules that loading
    // also enforces.
    const Case cases[] = {
        {"tab in a name", [](FishData& d) { d.FishDataList[3].FishName = "a\tb"; }},
        {"line end in a name", [](FishData& d) { d.FishDataList[3].FishName = "a\nb"; }},
        {"44 rows", [](FishData& d) { d.FishDataList.pop_back(); }},
        {"misnumbered", [](FishData& d) { d.FishDataList[7].FishNum = 8; }},
        {"no level", [](FishData& d) { d.FishDataList[7].FishLv = 0; }},
        {"moved level", [](FishData& d) { d.FishDataList[7].FishLv = 2; }},
        {"negative price", [](FishData& d) { d.FishDataList[7].Price = -5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case keeps one spoiled value from hiding what the next case tests.
        FishData data = shipped;
        c.spoil(data);
        EXPECT_FALSE(data.SaveTsv(path));
        EXPECT_EQ(ReadFile(path), "previous");
    }
    // `path` is an ordinary file at this point, so no folder can exist below it and the save
    // cannot open its target.
    EXPECT_FALSE(shipped.SaveTsv(path + "/no/such/folder.tsv"));
}

// The shipped rows are the game's economy and its depth bands; these are the rules a designer
// editing the sheet must keep.
TEST_F(FishDataFile, ShippedCatalogueKeepsTheDesignRules) {
    FishData data;
    ASSERT_TRUE(data.LoadTsv(kAssetPath, log));
    ASSERT_EQ(data.FishDataList.size(), 45u);
    // The band each level is spawned in (highest y first): a fish's LimitY must let it swim there.
    std::set<std::string> names;
    // Indexed directly by level 1 to 6. Slot 0 of levelHighest stays 0 and serves as the floor for
    // level 1, so its first fish must cost more than 0.
    int perLevel[7] = {};
    double levelSum[7] = {};
    int levelHighest[7] = {};
    for (int i = 0; i < 45; ++i) {
        const FishInformation& f = data.FishDataList[static_cast<std::size_t>(i)];
        SCOPED_TRACE(f.FishName);
        ASSERT_EQ(f.FishNum, i);
        ASSERT_EQ(f.FishLv, FishData::LevelOfSpecies(i));
        const DepthBand band = PlacementBand(f.FishLv);
        // The top of a band has the larger y, so the limit must lie between bottom and top, both
        // ends allowed.
        EXPECT_LE(f.LimitY, band.top);
        EXPECT_GE(f.LimitY, band.bottom);
        EXPECT_GE(f.Speed, 0.8f);
        EXPECT_LE(f.Speed, 4.5f);
        EXPECT_GE(f.Area, 2.0f);
        EXPECT_LE(f.Area, 25.0f);
        EXPECT_FALSE(f.FishName.empty());
        EXPECT_TRUE(names.insert(f.FishName).second) << "duplicate name";
        // The first fish of a level is compared with the dearest fish of the level before it, the
        // others with their neighbour. Together the two checks order the whole price list; equal
        // prices are allowed only within a level.
        if (i == FishData::FirstSpeciesOfLevel(f.FishLv))
            EXPECT_GT(f.Price, levelHighest[f.FishLv - 1])
                << "every fish is worth more than all shallower levels";
        else
            EXPECT_GE(f.Price, data.FishDataList[static_cast<std::size_t>(i) - 1].Price)
                << "rising within a level";
        ++perLevel[f.FishLv];
        levelSum[f.FishLv] += f.Price;
        levelHighest[f.FishLv] = std::max(levelHighest[f.FishLv], f.Price);
    }
    // Compares averages, not sums, because the levels hold different numbers of species. If level
    // 1 averages 10 coins, level 2 must average at least 20.
    for (int level = 2; level <= 6; ++level)
        EXPECT_GE(levelSum[level] / perLevel[level], 2.0 * levelSum[level - 1] / perLevel[level - 1])
            << "level " << level << " is worth at least twice the level above it on average";
    for (int level = 1; level <= 6; ++level) EXPECT_EQ(perLevel[level], FishData::SpeciesCountOfLevel(level));
    EXPECT_EQ(data.FishDataList[44].FishLv, 6);
    EXPECT_EQ(FishData::SpeciesIdOfNumber(44), "FISH_LV6_001");
    // A full catch of the starting level takes several shots to buy the first 700-coin item.
    EXPECT_LT(10 * data.FishDataList[13].Price, 700);
    // The asset is kept in the saved form, so a refresh shows as a plain diff of changed cells.
    ASSERT_TRUE(data.SaveTsv(path));
    // The comparison is byte for byte, so the shipped file must also match the saver in number
    // format, line ends and the missing line end after the last row.
    EXPECT_EQ(ReadFile(path), ReadFile(kAssetPath));
}

TEST_F(Loader, AWholeExportRewritesEveryRow) {
    // Hands the text straight to the loader, so parsing and applying are tested without a server
    // or frames.
    loader->SetFishInfo(Catalogue(45));
    EXPECT_EQ(ChangedRows(), 45);
    EXPECT_EQ(data.FishDataList[44].FishName, "Fish 44");
    EXPECT_EQ(data.FishDataList[44].FishLv, 6);
    EXPECT_EQ(loader->LastAppliedRows, 45);
    EXPECT_TRUE(loader->LastAllApplied);
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(Loader, ALineEndAfterTheLastRowIsNoRow) {
    for (const std::string& text : {Catalogue(45) + "\n", Catalogue(45, "\r\n") + "\r\n"}) {
        engine.log.Clear();
        // Restores the old rows; otherwise the second text would find 45 changed rows left over
        // from the first.
        data.FishDataList = old;
        loader->SetFishInfo(text);
        EXPECT_EQ(ChangedRows(), 45);
        EXPECT_EQ(loader->LastAppliedRows, 45);
        EXPECT_TRUE(loader->LastAllApplied);
        EXPECT_EQ(ErrorCount(), 0u);
    }
    // A second line end is an empty row past the catalogue.
    loader->SetFishInfo(Catalogue(45) + "\n\n");
    // All 45 rows have been applied by then, yet the extra line still marks the whole text as not
    // fully applied.
    EXPECT_FALSE(loader->LastAllApplied);
    EXPECT_TRUE(LoggedError("row 46: there is no catalogue entry 45"));
}

TEST_F(Loader, NamesKeepTheirSpacesAndCrLfRowsParse) {
    std::string text = kHeader + "\r\n" + Row(0, "  Two Spaces", " 12 ") + "\r\n" + Row(1, "Tab End ") + "\r";
    loader->SetFishInfo(text);
    // A text with fewer rows than the catalogue is still a full success for the loader; entries
    // without a row keep their values. Loading from a file is stricter and wants all 45.
    EXPECT_EQ(loader->LastAppliedRows, 2);
    EXPECT_TRUE(loader->LastAllApplied);
    EXPECT_EQ(data.FishDataList[0].FishName, "  Two Spaces");
    EXPECT_EQ(data.FishDataList[0].Price, 12);
    EXPECT_EQ(data.FishDataList[1].FishName, "Tab End ");
    EXPECT_EQ(data.FishDataList[1].LimitY, -4.0f);
    EXPECT_EQ(data.FishDataList[2], old[2]);
}

TEST_F(Loader, TextsWithoutAValidFirstRowChangeNothing) {
    struct Case {
        const char* what;
        std::string text;
        bool allApplied;
        const char* errorHas;  // nullptr: no error
    };
    // The loader skips the first line without checking it: the error page fails at its second
    // line, reported as row 1. A text with no data rows is not an error, but it applies nothing.
    const Case cases[] = {
        {"empty", "", true, nullptr},
        {"header only", kHeader, true, nullptr},
        {"header and its line end", kHeader + "\n", true, nullptr},
        {"header and an empty row", kHeader + "\n\n", false, "row 1: has 1 columns"},
        {"an error page", "<html>\n<body>Service unavailable</body>\n</html>", false, "row 1: has 1 columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.log.Clear();
        loader->SetFishInfo(c.text);
        EXPECT_EQ(ChangedRows(), 0);
        EXPECT_EQ(loader->LastAppliedRows, 0);
        EXPECT_EQ(loader->LastAllApplied, c.allApplied);
        if (c.errorHas)
            EXPECT_TRUE(LoggedError(c.errorHas));
        else
            EXPECT_EQ(ErrorCount(), 0u);
    }
}

TEST_F(Loader, TheFirstBadRowStopsTheLoadAndEarlierRowsStay) {
    struct Case {
        const char* what;
        std::string row5;  // the fifth data row, for entry 4
        const char* errorHas;
    };
    // Each bad row stands at entry 4, the fifth data row. 4294967296 is 2 to the power 32 and
    // would become 0 if it were cut down to 32 bits, so it has to be refused while the number is
    // read.
    const Case cases[] = {
        {"price not a number", Row(4, "Fish 4", "cheap"), "row 5: Price 'cheap'"},
        {"six columns", "Fish 4\t1\t4\t10\t2.5\t6", "row 5: has 6 columns"},
        {"species number not its position", Row(5, "Fish 5"), "row 5: FishNum 5 is not its position 4"},
        {"level outside 1..6", "Fish 4\t9\t4\t10\t2.5\t6\t-4", "row 5: FishLv 9"},
        {"price beyond 32 bits", Row(4, "Fish 4", "4294967296"), "row 5: Price '4294967296'"},
        {"comma as decimal point", "Fish 4\t1\t4\t10\t2,5\t6\t-4", "row 5: Speed '2,5'"},
        {"species moved to another level", "Fish 4\t3\t4\t10\t2.5\t6\t-4",
         "row 5: FishLv 3 is not the level 1"},
        {"negative price", Row(4, "Fish 4", "-2200"), "row 5: Price -2200 is below 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data.FishDataList = old;
        engine.log.Clear();
        std::string text = kHeader;
        // The rows after the bad one are valid. If they stay at their old values, the loader
        // stopped there and did not just skip one row.
        for (int i = 0; i < 45; ++i) text += "\n" + (i == 4 ? c.row5 : Row(i, "Fish " + std::to_string(i)));
        loader->SetFishInfo(text);
        EXPECT_EQ(loader->LastAppliedRows, 4);
        EXPECT_FALSE(loader->LastAllApplied);
        EXPECT_TRUE(LoggedError(c.errorHas)) << engine.log.Lines().back().text;
        EXPECT_TRUE(LoggedError("stopped with 4 rows applied"));
        // A single error line must carry both the reason and the count of applied rows.
        EXPECT_EQ(ErrorCount(), 1u);
        for (std::size_t i = 0; i < 45; ++i) {
            SCOPED_TRACE(i);
            if (i < 4)
                EXPECT_EQ(data.FishDataList[i].FishName, "Fish " + std::to_string(i));
            else
                EXPECT_EQ(data.FishDataList[i], old[i]);  // the bad row and everything after it
        }
    }
}

TEST_F(Loader, MoreRowsThanEntriesStopAtTheFirstMissingEntry) {
    // The surplus row also has level 0, but the message names the missing entry, so that check
    // comes before the row's contents are judged.
    loader->SetFishInfo(Catalogue(46));
    EXPECT_EQ(loader->LastAppliedRows, 45);
    EXPECT_FALSE(loader->LastAllApplied);
    EXPECT_TRUE(LoggedError("row 46: there is no catalogue entry 45 (the catalogue has 45)"));
    EXPECT_EQ(data.FishDataList.size(), 45u);  // never grows
}

TEST_F(Loader, WithoutACatalogueNothingHappens) {
    loader->FishInfo = nullptr;
    // The text is valid, so the missing catalogue is the only reason for failing.
    loader->SetFishInfo(Catalogue(45));
    EXPECT_EQ(loader->LastAppliedRows, 0);
    EXPECT_FALSE(loader->LastAllApplied);
    EXPECT_TRUE(LoggedError("FishInfo is not set"));
    EXPECT_EQ(ChangedRows(), 0);
}

TEST_F(Loader, TheAddressComesFromTheSettingUnlessTheSceneSetOne) {
    // The override comes before AddComponent because the address is read right after it, with no
    // frame run in between.
    engine.settings.Override("catalogue.url", "https://sheets.example/export?format=tsv");
    auto* fromSetting = engine.scene()->CreateObject("A")->AddComponent<GoogleSheetManager>();
    EXPECT_EQ(fromSetting->URL, "https://sheets.example/export?format=tsv");
}

TEST_F(Loader, LoadAppliesTheDownloadedExportAndLogsIt) {
    const std::string text = Catalogue(45);
    LocalHttpServer server(200, text);
    loader->URL = server.Url();
    ASSERT_TRUE(RunLoad());
    EXPECT_TRUE(loader->LastLoadSucceeded);
    EXPECT_FALSE(loader->IsLoading);
    EXPECT_EQ(ChangedRows(), 45);
    // A successful load logs the whole body at Info level; the next test covers the body that is
    // not logged.
    EXPECT_TRUE(engine.log.Contains(text, engine::LogLevel::Info));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the request
    // line's prefix, query included.
    EXPECT_EQ(requests[0].raw.rfind("GET /export?format=tsv HTTP/1.1\r\n", 0), 0u) << requests[0].raw;
}

TEST_F(Loader, LoadDoesNotLogABodyThatStoppedWithAnError) {
    const std::string text = Catalogue(45) + "\n\n";
    LocalHttpServer server(200, text);
    loader->URL = server.Url();
    ASSERT_TRUE(RunLoad());
    EXPECT_FALSE(loader->LastLoadSucceeded);
    // The rows were applied before the extra line failed, so a load can report failure and still
    // have changed the list.
    EXPECT_EQ(ChangedRows(), 45);
    EXPECT_FALSE(engine.log.Contains("Fish 44"));
}

// A failed download is not parsed, even when its body looks like a valid export.
TEST_F(Loader, AFailedDownloadChangesNothing) {
    struct Case {
        const char* what;
        int status;  // 0: nobody listens
        const char* errorHas;
    };
    const Case cases[] = {{"not found", 404, "HTTP status 404"},
                          {"server error", 500, "HTTP status 500"},
                          {"connection refused", 0, "network error"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.log.Clear();
        std::string url;
        {
            // For status 0 the server exists only to obtain a port. It is destroyed at the end of
            // this block, and the load then runs against an address where nobody listens. The
            // other cases must load inside the block, while the server is alive.
            LocalHttpServer server(c.status, Catalogue(45));
            url = server.Url();
            loader->URL = url;
            if (c.status != 0) {
                ASSERT_TRUE(RunLoad());
            }
        }
        if (c.status == 0) {
            ASSERT_TRUE(RunLoad());  // the server is gone: its port refuses
        }
        EXPECT_FALSE(loader->LastLoadSucceeded);
        EXPECT_EQ(loader->LastAppliedRows, 0);
        EXPECT_EQ(ChangedRows(), 0);
        EXPECT_TRUE(LoggedError(c.errorHas));
        EXPECT_TRUE(LoggedError("the catalogue is unchanged"));
        // The loader names only the host, never the path that carries the sheet key.
        EXPECT_FALSE(engine.log.Contains("/export", engine::LogLevel::Error));
    }
}

TEST_F(Loader, LoadRefusesAddressesItMustNotFetch) {
    for (const char* url :
         {"", "file:///etc/passwd", "ftp://127.0.0.1/x", "http://sheets.example/export",
          "http://127.0.0.1.sheets.example/x", "http://localhost@sheets.example/x", "https://"}) {
        SCOPED_TRACE(url);
        engine.log.Clear();
        loader->URL = url;
        ASSERT_TRUE(RunLoad());
        EXPECT_FALSE(loader->LastLoadSucceeded);
        // No request may be under way: the address is refused before a download starts.
        EXPECT_EQ(engine.web.InFlight(), 0u);
        EXPECT_TRUE(LoggedError("must be https://"));
        EXPECT_EQ(ChangedRows(), 0);
    }
}

TEST_F(Loader, ARedirectFromALoopbackAddressToPlainHttpElsewhereIsNotFollowed) {
    // This server would answer with a valid export, so following the redirect would show both as
    // changed rows and as a recorded request.
    LocalHttpServer elsewhere(200, Catalogue(45));
    testing_support::LocalHttpServer loopback;
    loopback.Redirect(kExportPath, 302, "http://localhost:" + std::to_string(elsewhere.port()) + kExportPath);
    loader->URL = loopback.Url(kExportPath);
    ASSERT_TRUE(RunLoad());
    EXPECT_FALSE(loader->LastLoadSucceeded);
    EXPECT_TRUE(LoggedError("network error: refused a redirect"));
    EXPECT_EQ(ChangedRows(), 0);
    EXPECT_TRUE(elsewhere.Requests().empty());
}

TEST_F(Loader, ASecondLoadWhileOneWaitsIsRefused) {
    LocalHttpServer server(200, Catalogue(45), /*hold=*/true);
    loader->URL = server.Url();
    loader->StartRoutine(loader->Load());
    // Checked without running a frame, so the routine has to mark itself as loading as soon as it
    // is started. That is what lets the second start see it.
    EXPECT_TRUE(loader->IsLoading);
    loader->StartRoutine(loader->Load());
    EXPECT_TRUE(engine.log.Contains("already running", engine::LogLevel::Warning));
    server.Release();
    // The refused start must not count as a finished load, so the counter ends at 1 and belongs to
    // the first load.
    ASSERT_TRUE(RunUntil([&] { return loader->LoadsFinished == 1; }));
    EXPECT_TRUE(loader->LastLoadSucceeded);
    EXPECT_EQ(server.Requests().size(), 1u);
}

// Deactivating the loader's object stops its routine mid-wait; the answer that still arrives must
// land somewhere harmless, and a later Load must work.
TEST_F(Loader, DeactivatingDuringTheDownloadIsSafe) {
    {
        LocalHttpServer server(200, Catalogue(45), /*hold=*/true);
        loader->URL = server.Url();
        loader->StartRoutine(loader->Load());
        // Waits until the request has reached the server, so the object is deactivated in the
        // middle of a download and not before it began.
        ASSERT_TRUE(RunUntil([&] { return server.Requests().size() == 1; }));
        object->SetActive(false);
        EXPECT_FALSE(loader->IsLoading);
        server.Release();
        // Keeps running frames after the release until the web client has no request left, so the
        // late answer is handled while the routine is already gone.
        ASSERT_TRUE(RunUntil([&] { return engine.web.InFlight() == 0; }));
        // A load that was cut off does not count as finished, so code waiting on this counter
        // alone would go on waiting.
        EXPECT_EQ(loader->LoadsFinished, 0);
        EXPECT_EQ(ChangedRows(), 0);
    }
    object->SetActive(true);
    LocalHttpServer again(200, Catalogue(45));
    loader->URL = again.Url();
    ASSERT_TRUE(RunLoad());
    EXPECT_EQ(ChangedRows(), 45);
}

TEST_F(Loader, RefreshCatalogueSavesOnlyAFullRefresh) {
    // Works on a copy, because a successful refresh overwrites the file it is given.
    const std::string asset = ::testing::TempDir() + "refresh_FishData.tsv";
    std::filesystem::copy_file(kAssetPath, asset, std::filesystem::copy_options::overwrite_existing);
    const std::string shipped = ReadFile(asset);
    struct Case {
        const char* what;
        int status;
        std::string body;
        int result;
    };
    // The failing cases come first, since they compare the file with the shipped text and the last
    // two rewrite it. Ten valid rows would satisfy the loader alone, but a refresh saves only when
    // the whole catalogue was replaced.
    const Case cases[] = {{"not found", 404, Catalogue(45), 1},
                          {"only ten rows", 200, Catalogue(10), 1},
                          {"a bad row", 200, Catalogue(3) + "\nBad\t1", 1},
                          {"a negative price", 200,
                           Catalogue(45).replace(Catalogue(45).find(Row(9, "Fish 9")),
                                                 Row(9, "Fish 9").size(), Row(9, "Fish 9", "-2200")),
                           1},
                          {"a species moved to level 6", 200,
                           Catalogue(45).replace(Catalogue(45).find(Row(9, "Fish 9")),
                                                 Row(9, "Fish 9").size(), "Fish 9\t6\t9\t10\t2.5\t6\t-4"),
                           1},
                          {"the whole sheet with a line end", 200, Catalogue(45) + "\n", 0},
                          {"the whole sheet", 200, Catalogue(45), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalHttpServer server(c.status, c.body);
        // Each case gets its own engine and an empty list, so nothing carries over from one
        // refresh to the next except the file.
        engine::Engine maintainer;
        maintainer.log.SetEcho(false);
        maintainer.web.Init(maintainer.log);
        FishData fresh;
        EXPECT_EQ(RefreshCatalogue(maintainer, fresh, server.Url(), asset, 10.0), c.result);
        if (c.result != 0) {
            EXPECT_EQ(ReadFile(asset), shipped);
        }
    }
    FishData saved;
    ASSERT_TRUE(saved.LoadTsv(asset, engine.log));
    EXPECT_EQ(saved.FishDataList[44].FishName, "Fish 44");
    EXPECT_EQ(ReadFile(asset), Catalogue(45));  // the saved form is the export's form
    std::filesystem::remove(asset);
}
