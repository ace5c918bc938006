// The cross-promotion button: the catalogue's filter and sort, the weighted pick from the seeded
// source, focus, the tap that opens the shown game's page (https only), and the fallback picture
// of a clip that cannot play.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"
#include "game/publisher/crosspromo/CPButton.h"
#include "support/TestClips.h"

namespace {

namespace fs = std::filesystem;
using Brinecove::CPButton;
using nlohmann::json;

// The process id in the name keeps test runs that go on at the same time out of each other's
// files. Creating a directory that exists already does nothing, so this can be called freely.
fs::path Dir() {
    const fs::path dir = fs::path(::testing::TempDir()) / ("saltline-cp-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

/// A playable clip, made once; the catalogues' clip paths are relative to Dir().
const std::string& Clip() {
    // A static local is initialised on the first call only, so the clip is written once per
    // process however many catalogues name it.
    static const std::string name = [] {
        EXPECT_TRUE(test_clips::WriteClip((Dir() / "game.ogv").string(), 6, 32, 32, 10));
        return std::string("game.ogv");
    }();
    return name;
}

// An empty androidUrl here means "use the default link", so a test that needs a blank link must
// overwrite the field afterwards. An empty clip leaves the videoClip key out altogether.
json Game(const std::string& name, double weight, const std::string& androidUrl = "",
          const std::string& clip = Clip()) {
    json g = {{"name", name}, {"weight", weight}, {"iosUrl", "https://apps.example/" + name}};
    g["androidUrl"] = androidUrl.empty() ? "https://store.example/" + name : androidUrl;
    if (!clip.empty()) g["videoClip"] = clip;
    return g;
}

class CPButtonTest : public ::testing::Test {
protected:
    CPButtonTest() : engine_(true, 7) {}

    /// Builds the button over a catalogue of `games` and wakes it.
    CPButton* Build(const json& games) {
        // Each test gets a directory under its own name, so catalogues do not mix between tests. A
        // second Build in the same test overwrites the first one's file.
        const fs::path dir = Dir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir);
        // The stream is a temporary, closed at the end of this statement, so the catalogue is
        // complete on disk before the button wakes and reads it.
        std::ofstream(dir / CPVideoListFile()) << json{{"list", games}}.dump();
        engine::Scene& scene = engine_.NewScene("cp");
        scene.BeginBuilding();
        object_ = scene.CreateObject("CrossPromoButton");
        button_ = object_->AddComponent<engine::ui::Button>();
        screen_ = scene.CreateObject("Clip", object_)->AddComponent<engine::ui::Image>();
        player_ = object_->AddComponent<engine::video::VideoPlayer>();
        // The fields below are filled in before FinishBuilding, so the button has its screen,
        // fallback picture and directories when it wakes.
        auto* cp = object_->AddComponent<CPButton>();
        cp->screen = screen_;
        cp->fallbackPicture = &fallback_;
        cp->assetDir = dir.string();
        // Clips come from the shared directory while the catalogue comes from the test's own,
        // which lets one clip serve the whole suite.
        cp->clipDir = Dir().string();
        scene.FinishBuilding();
        return cp;
    }
    static const char* CPVideoListFile() { return Brinecove::CPVideoList::kBuiltInFile; }

    std::vector<std::string> Lines(engine::LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& line : engine_.log.Lines())
            if (line.level == level) out.push_back(line.text);
        return out;
    }
    /// How often each game is shown over `picks` shuffles.
    std::map<std::string, int> Picks(CPButton& cp, int picks) {
        // Counted by name because _mediaIndex points into the filtered and sorted list, whose
        // order differs from the catalogue's. With Light 1 and Heavy 3, index 0 is Heavy.
        std::map<std::string, int> seen;
        for (int i = 0; i < picks; ++i) {
            cp.shuffleVideo();
            ++seen[cp.videoList()->Item(cp._mediaIndex).name];
        }
        return seen;
    }

    engine::Engine engine_;
    engine::render::Picture fallback_{"fallback", 4, 4};
    // Build replaces these four pointers each time, so they refer to the latest scene only.
    engine::GameObject* object_ = nullptr;
    engine::ui::Button* button_ = nullptr;
    engine::ui::Image* screen_ = nullptr;
    engine::video::VideoPlayer* player_ = nullptr;
};

TEST_F(CPButtonTest, PicksInProportionToTheWeights) {
    struct Case {
        const char* name;
        json games;
        std::map<std::string, double> share;  ///< expected share of each game's picks
    };
    // A share is the game's weight over the sum of the weights: for 1 and 3 the sum is 4, so Heavy
    // gets 3/4 and Light 1/4.
    const Case cases[] = {
        {"three to one",
         json::array({Game("Light", 1), Game("Heavy", 3)}),
         {{"Heavy", 0.75}, {"Light", 0.25}}},
        {"weight 0 never",
         json::array({Game("Never", 0), Game("Always", 1)}),
         {{"Always", 1.0}, {"Never", 0.0}}},
        {"even three",
         json::array({Game("A", 1), Game("B", 1), Game("C", 1)}),
         {{"A", 1.0 / 3}, {"B", 1.0 / 3}, {"C", 1.0 / 3}}},
    };
    // Enough picks for the 0.02 tolerance to hold in the even case too: the standard deviation of
    // a one-third share is about 0.0047, and three of them make 0.014.
    constexpr int kPicks = 10000;
    for (const Case& c : cases) {
        CPButton* cp = Build(c.games);
        // Not const, because looking up a game that was never shown inserts it with a count of 0.
        auto seen = Picks(*cp, kPicks);
        for (const auto& [name, share] : c.share) {
            // 10,000 picks: three standard deviations of a 3:1 split are about 1.3 points.
            EXPECT_NEAR(seen[name] / static_cast<double>(kPicks), share, 0.02) << c.name << ": " << name;
            // The tolerance alone would let a game of weight 0 through with up to 200 of the
            // 10,000 picks, so here the count must be exactly 0.
            if (share == 0.0) {
                EXPECT_EQ(seen[name], 0) << c.name;
            }
        }
    }
}

TEST_F(CPButtonTest, SortsHeaviestFirstAndDropsEntriesWithoutALinkOrAClip) {
    // This entry has the greatest weight, 5, so it would head the list if the filter kept it. What
    // remains is Big with 4, then Small with 1.
    json noAndroid = Game("No Android", 5);
    noAndroid["androidUrl"] = "";  // its iOS link is set, and does not save it
    CPButton* cp =
        Build(json::array({Game("Small", 1), noAndroid, Game("No Clip", 2, "", ""), Game("Big", 4)}));
    ASSERT_EQ(cp->videoList()->count(), 2);
    EXPECT_EQ(cp->videoList()->Item(0).name, "Big");
    EXPECT_EQ(cp->videoList()->Item(1).name, "Small");
    // Walked from the last entry to the first.
    EXPECT_EQ(
        Lines(engine::LogLevel::Warning),
        (std::vector<std::string>{"Removing No Clip because it does not contain store url or video",
                                  "Removing No Android because it does not contain store url or video"}));
    EXPECT_TRUE(object_->activeSelf());
    EXPECT_TRUE(player_->isPlaying());
}

TEST_F(CPButtonTest, NoUsableEntryRemovesTheButton) {
    // Two ways to end up with an empty list: the only entry is filtered out, or the catalogue had
    // none to begin with.
    for (const json& games : {json::array({Game("No Clip", 1, "", "")}), json::array()}) {
        // Without clearing, the second catalogue's check would also see the first one's error
        // line.
        engine_.log.Clear();
        Build(games);
        EXPECT_EQ(Lines(engine::LogLevel::Error), std::vector<std::string>{CPButton::kNoEntriesError});
        EXPECT_FALSE(object_->activeSelf());
        EXPECT_FALSE(player_->isPlaying());
    }
}

TEST_F(CPButtonTest, FocusLossStopsAndRegainPlaysAFreshPick) {
    CPButton* cp = Build(json::array({Game("A", 1), Game("B", 1)}));
    std::map<int, int> picked;
    // With equal weights, 40 picks that all fall on one game have a chance of about 1 in 550
    // billion, so seeing both indices shows that regaining focus picks anew.
    for (int i = 0; i < 40; ++i) {
        engine_.platform.SetApplicationFocus(false);
        EXPECT_FALSE(player_->isPlaying());
        engine_.platform.SetApplicationFocus(true);
        EXPECT_TRUE(player_->isPlaying());
        // Frame 0 means the clip starts over and does not go on from where the focus loss stopped
        // it.
        EXPECT_EQ(player_->frame(), 0);
        ++picked[cp->_mediaIndex];
    }
    EXPECT_EQ(picked.size(), 2u) << "every regain picks again";
    // Hidden, it stays stopped when focus comes back; shown again, it plays.
    object_->SetActive(false);
    engine_.platform.SetApplicationFocus(false);
    engine_.platform.SetApplicationFocus(true);
    EXPECT_FALSE(player_->isPlaying());
    object_->SetActive(true);
    EXPECT_TRUE(player_->isPlaying());
}

TEST_F(CPButtonTest, ATapOpensTheShownGamesPageOverHttpsOnly) {
    struct Case {
        const char* link;
        bool opened;
    };
    // The scheme is matched without regard to case. Starting with https is not enough: a link
    // containing spaces or one with nothing after the slashes is refused as well.
    const Case cases[] = {
        {"https://store.example/details?id=com.brinecove.reefrush", true},
        {"HTTPS://store.example/caps", true},
        {"http://store.example/plain", false},
        {"intent://store.example#Intent;scheme=market;end", false},
        {"file:///etc/passwd", false},
        {"https://store.example/a link with spaces", false},
        {"https://", false},
    };
    for (const Case& c : cases) {
        engine_.log.Clear();
        // Weight 0 keeps Other from being picked, so the link under test is the one the tap uses.
        CPButton* cp = Build(json::array({Game("Game", 1, c.link), Game("Other", 0)}));
        // The platform's list of opened pages keeps growing across the cases, so each case
        // compares with the length it found.
        const std::size_t before = engine_.platform.OpenedUrls().size();
        ASSERT_TRUE(button_->onClick) << "the click listener is connected";
        button_->onClick();
        const auto& opened = engine_.platform.OpenedUrls();
        if (c.opened) {
            ASSERT_EQ(opened.size(), before + 1) << c.link;
            // The link is passed on unchanged; even the upper-case HTTPS arrives as written.
            EXPECT_EQ(opened.back(), c.link);
            // Each Build makes a new button, so its own record holds this case's link alone.
            EXPECT_EQ(cp->ToJson()["linksOpened"], json::array({c.link}));
        } else {
            EXPECT_EQ(opened.size(), before) << c.link;
            EXPECT_EQ(
                Lines(engine::LogLevel::Warning),
                std::vector<std::string>{"Not opening the store link of Game: only https links are opened"})
                << c.link;
        }
    }
}

TEST_F(CPButtonTest, TheTapFollowsTheGameShown) {
    CPButton* cp = Build(json::array({Game("A", 1), Game("B", 1), Game("C", 1)}));
    // The tap has to look up the current index when it happens. A link remembered from waking
    // would be wrong as soon as a shuffle lands on another game.
    for (int i = 0; i < 12; ++i) {
        cp->shuffleVideo();
        button_->onClick();
        EXPECT_EQ(engine_.platform.OpenedUrls().back(),
                  "https://store.example/" + cp->videoList()->Item(cp->_mediaIndex).name);
        EXPECT_EQ(cp->ToJson()["current"]["name"], cp->videoList()->Item(cp->_mediaIndex).name);
    }
}

TEST_F(CPButtonTest, AClipThatCannotPlayShowsTheFallbackAndStillLinks) {
    { std::ofstream(Dir() / "damaged.ogv") << "OggS this was never a clip"; }
    // The entry has a link and a clip name, so it passes the catalogue's filter; the damage comes
    // to light only when the clip is to be played.
    CPButton* cp = Build(json::array({Game("Broken", 1, "", "damaged.ogv")}));
    EXPECT_EQ(screen_->sprite, &fallback_);
    EXPECT_TRUE(cp->ToJson()["fallback"].get<bool>());
    const auto errors = Lines(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("damaged.ogv"), std::string::npos) << errors[0];
    cp->shuffleVideo();  // shown again: no second line for the same file
    EXPECT_EQ(Lines(engine::LogLevel::Error).size(), 1u);
    button_->onClick();
    // The failed clip changes the picture only, and the tap still leads to the game's page.
    EXPECT_EQ(engine_.platform.OpenedUrls().back(), "https://store.example/Broken");

    // A playable clip shows the player's own picture.
    Build(json::array({Game("Fine", 1)}));
    // Compared by address: the screen shows the player's own texture, not a copy. Its width of 32
    // is that of the clip written by Clip().
    EXPECT_EQ(screen_->sprite, &player_->texture());
    EXPECT_EQ(player_->texture().width(), 32);
}

}  // namespace
