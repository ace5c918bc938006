/*
 * Checks how the fish recipes are read from JSON and what is drawn when they can't be. The shipped
 * book must load in silence; damaged copies of it, written to a temporary folder, must each give
 * one error line and plain recipes for just the species affected. A fault in the file as a whole
 * spoils all the species, a fault inside one entry only that one. The last two tests follow a
 * missing book further, into the species pictures and the building of the whole sea.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/FishData.h"
#include "scenes/art/fish/FishRecipeBook.h"
#include "scenes/art/fish/SpeciesArt.h"
#include "scenes/screens/sea/SeaScreen.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using scenes::art::FishRecipeBook;

const std::string kShipped = std::string(SALTLINE_ASSET_DIR) + "/" + scenes::art::kFishRecipeFile;

// Throws if the file is missing or isn't valid JSON, so a broken shipped book stops the damage
// test before any case runs.
json ShippedJson() {
    std::ifstream in(kShipped);
    return json::parse(in);
}

// Leaves out the other levels. Comparing its size with that of log.Lines() shows whether anything
// besides errors was logged.
std::vector<std::string> Errors(const engine::Log& log) {
    std::vector<std::string> lines;
    for (const engine::LogLine& line : log.Lines())
        if (line.level == engine::LogLevel::Error) lines.push_back(line.text);
    return lines;
}

/// A folder of its own per test, removed at the end.
class RecipeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("saltline-recipes-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        log_.SetEcho(false);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Each call replaces the file of the one before, at the same path. The stream is a temporary,
    // so it is closed and its text written out before the path is returned. Binary mode keeps the
    // bytes as given.
    std::string Write(const std::string& text) {
        const std::string path = (dir_ / scenes::art::kFishRecipeFile).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    fs::path dir_;
    engine::Log log_;
};

TEST_F(RecipeFiles, TheShippedBookLoadsEverySpeciesWithoutAWord) {
    const FishRecipeBook book = FishRecipeBook::Load(kShipped, log_);
    EXPECT_TRUE(log_.Lines().empty());
    // Silence alone isn't enough: a species could have fallen back without a word.
    for (int i = 0; i < scenes::art::kSpeciesCount; ++i) EXPECT_FALSE(book.IsFallback(i)) << i;
    // A few values read back as written, including the three ways of writing a colour.
    EXPECT_FLOAT_EQ(book.Recipe(0).length, 0.85f);
    EXPECT_EQ(book.Recipe(0).pattern.kind, scenes::art::PatternKind::Stripe);
    EXPECT_EQ(book.Recipe(0).back, engine::render::Rgb(0x4f7596));
    EXPECT_EQ(book.Recipe(0).iris, engine::render::Color(0.10f, 0.12f, 0.18f, 1.0f));
    EXPECT_EQ(book.Recipe(44).shield, scenes::art::ShieldKind::Bone);
    EXPECT_FLOAT_EQ(book.Recipe(44).glow.a, 0.45f);
    EXPECT_FLOAT_EQ(book.Recipe(44).length, 9.0f);
}

struct Damage {
    const char* name;
    // Takes the JSON by value, so each case spoils its own copy and the shipped book stays whole
    // for the next one.
    std::function<std::string(json)> make;  ///< the damaged file's text, from the shipped book
    int spoiled;                            ///< the one species that falls back; -1: all of them
    const char* says;                       ///< what the error line says of the fault
};

// The pointer is resolved inside one species' entry, so "/dorsal/height" reaches a nested field,
// which the error line then calls "dorsal.height".
std::string Set(json j, int species, const json::json_pointer& field, json value) {
    j["species"][static_cast<std::size_t>(species)][field] = std::move(value);
    return j.dump(1);
}

// Each row makes one fault. Those with -1 break the file as a whole; the others break one entry
// and prove that its neighbours are still read.
TEST_F(RecipeFiles, ADamagedFileGetsOneErrorLineAndPlainFish) {
    const Damage cases[] = {
        {"not JSON", [](json j) { return j.dump().substr(0, 500); }, -1, "is not valid JSON"},
        {"empty", [](json) { return std::string(); }, -1, "is not valid JSON"},
        {"no list", [](json) { return std::string(R"({"fish": []})"); }, -1, "no \"species\" list"},
        {"a list, not an object", [](json j) { return j["species"].dump(); }, -1, "no \"species\" list"},
        {"a species short",
         [](json j) {
             // Takes off the last entry, which leaves 44. All species then fall back, not just the
             // missing one, although the other entries are unharmed.
             j["species"].erase(j["species"].size() - 1);
             return j.dump();
         },
         -1, "has 44 species, needs 45"},
        {"a field missing",
         [](json j) {
             // The entry keeps its name, so the error line can give it beside the number.
             j["species"][3].erase("top");
             return j.dump();
         },
         3, "species 3 (Reed Darter): \"top\" is missing"},
        {"a text for a number", [](json j) { return Set(j, 5, "/length"_json_pointer, "long"); }, 5,
         "\"length\" is not a number"},
        {"a fin too tall", [](json j) { return Set(j, 7, "/dorsal/height"_json_pointer, 50); }, 7,
         "\"dorsal.height\" is 50, outside 0..2"},
        {"a huge length", [](json j) { return Set(j, 8, "/length"_json_pointer, 1e30); }, 8,
         "\"length\" is 1e+30, outside"},
        {"an unknown tail", [](json j) { return Set(j, 9, "/tail"_json_pointer, "spiky"); }, 9,
         "\"tail\" is \"spiky\", not one of none, forked"},
        {"a short hex colour", [](json j) { return Set(j, 10, "/back"_json_pointer, "#12345"); }, 10,
         "\"back\" is not a colour"},
        {"a colour channel past 1",
         [](json j) {
             // Only the second channel, 2.0, is out of range; the list has its full length, so the
             // fault is the value and not the form.
             return Set(j, 10, "/iris"_json_pointer, json::array({0.1, 2.0, 0.1, 1}));
         },
         10, "\"iris\" has a channel outside 0..1"},
        {"a colour's alpha missing",
         [](json j) {
             // The form with "rgb" and "alpha" needs both. The missing part is reported by its
             // path within the colour, not as a bad colour.
             return Set(j, 40, "/glow"_json_pointer, json{{"rgb", "#ffffff"}});
         },
         40, "\"glow.alpha\" is missing"},
        {"a fraction for a count", [](json j) { return Set(j, 11, "/scutes"_json_pointer, 2.5); }, 11,
         "\"scutes\" is not a whole number"},
        {"a negative count", [](json j) { return Set(j, 11, "/pattern/count"_json_pointer, -3); }, 11,
         "\"pattern.count\" is -3, outside 0..64"},
        {"a number for a flag", [](json j) { return Set(j, 12, "/teeth"_json_pointer, 1); }, 12,
         "\"teeth\" is not true or false"},
        {"species out of order", [](json j) { return Set(j, 13, "/number"_json_pointer, 14); }, 13,
         "species 13 says \"number\" 14"},
        {"an entry that is not an object",
         [](json j) {
             // An array in place of the object has no fields to read, so the line can name the
             // species only by its number.
             j["species"][0] = json::array();
             return j.dump();
         },
         0, "species 0 is not an object"},
        {"a fin that is not an object", [](json j) { return Set(j, 44, "/anal"_json_pointer, 0.3); }, 44,
         "\"anal\" is not an object"},
    };
    const json shipped = ShippedJson();
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the lines of earlier cases would add up and the counts of 1 below would
        // fail from the second case on.
        log_.Clear();
        const std::string path = Write(c.make(shipped));
        const FishRecipeBook book = FishRecipeBook::Load(path, log_);
        const std::vector<std::string> errors = Errors(log_);
        // The two counts together mean one line in all, and that line an error. They also guard
        // errors[0] below.
        ASSERT_EQ(log_.Lines().size(), 1u);
        ASSERT_EQ(errors.size(), 1u);
        // The line must say which file is at fault as well as what is wrong with it.
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        for (int i = 0; i < scenes::art::kSpeciesCount; ++i) {
            // With spoiled = 3 only species 3 may be a fallback; with -1 all of them must be.
            const bool spoiled = c.spoiled < 0 || c.spoiled == i;
            EXPECT_EQ(book.IsFallback(i), spoiled) << i;
            if (spoiled) {  // the plain recipe of its level, not a neighbour's or a half-read one
                EXPECT_EQ(book.Recipe(i).back, scenes::art::FallbackRecipe(scenes::art::SpeciesLevel(i)).back)
                    << i;
            }
        }
    }
}

TEST_F(RecipeFiles, AMissingFileIsSaidOnceAndEverySpeciesIsDrawnPlain) {
    // The folder is new and nothing is written to it in this test, so the path leads to no file.
    const std::string path = (dir_ / "none.json").string();
    const FishRecipeBook book = FishRecipeBook::Load(path, log_);
    ASSERT_EQ(Errors(log_).size(), 1u);
    EXPECT_NE(Errors(log_)[0].find("'" + path + "' cannot be read"), std::string::npos);

    // The plain pictures: one per species, named as usual, without shields, larger and in another
    // colour at each level.
    const std::vector<scenes::art::SpeciesArt> art = scenes::art::MakeSpeciesArt(book);
    // Must stop the test on a wrong size, as the loops below index up to 44.
    ASSERT_EQ(art.size(), 45u);
    for (int i = 0; i < 45; ++i) {
        SCOPED_TRACE(i);
        const scenes::art::SpeciesArt& a = art[static_cast<std::size_t>(i)];
        EXPECT_EQ(a.picture.name, scenes::art::SpeciesIdentifier(i));
        EXPECT_GT(a.picture.width(), 8);
        // Holds for species 44 too, which has a bone shield in the shipped book: the fallback
        // takes nothing from there.
        EXPECT_FALSE(a.hasShield);
        // The low byte of the middle pixel must not be zero, so a blank picture of the right size
        // would fail.
        EXPECT_NE(a.picture.At(a.picture.width() / 2, a.picture.height() / 2) & 0xFFu, 0u);  // a body
    }
    // Compares neighbours only where the level changes, so species of one level may look alike. It
    // starts at 1 because each step looks back at i - 1.
    for (int i = 1; i < 45; ++i)
        if (scenes::art::SpeciesLevel(i) != scenes::art::SpeciesLevel(i - 1)) {
            EXPECT_GT(art[static_cast<std::size_t>(i)].worldSize.x,
                      art[static_cast<std::size_t>(i - 1)].worldSize.x);
            EXPECT_NE(scenes::art::FallbackRecipe(scenes::art::SpeciesLevel(i)).back,
                      scenes::art::FallbackRecipe(scenes::art::SpeciesLevel(i - 1)).back);
        }
}

TEST_F(RecipeFiles, TheSeaIsBuiltFromAFolderWithoutARecipeBook) {
    engine::Engine e(true, 1);
    e.log.SetEcho(false);
    FishData catalogue;
    // The catalogue still comes from the shipped folder. Only the sea's own asset folder, set
    // below, is the empty one.
    ASSERT_TRUE(catalogue.LoadTsv(std::string(SALTLINE_ASSET_DIR) + "/FishData.tsv", e.log));
    engine::Scene& scene = e.NewScene("sea");
    scene.BeginBuilding();
    scenes::SeaOptions options;
    options.assetDir = dir_.string();  // holds no FishRecipes.json
    const scenes::Sea sea = scenes::BuildSea(scene, catalogue, options);
    scene.FinishBuilding();
    // One error for the whole build: the missing book is not reported again for each species.
    ASSERT_EQ(Errors(e.log).size(), 1u);
    EXPECT_NE(Errors(e.log)[0].find("FishRecipeBook"), std::string::npos);
    // The list is reached through a pointer, so this has to stop the test before the size is read.
    ASSERT_NE(sea.species, nullptr);
    EXPECT_EQ(sea.species->size(), 45u);
    // The fish templates must exist even when all their pictures are the plain ones.
    for (engine::GameObject* t : sea.fishTemplates) EXPECT_NE(t, nullptr);
}

}  // namespace
