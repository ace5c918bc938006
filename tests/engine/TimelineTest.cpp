// The timeline: a director plays tracks of clips (each clip prepared with its local time and
// duration while the timeline's time lies in it), pauses and resumes, wraps at the end; timelines
// load from text with one-line errors that name the file, line and fault; curves parse from keys.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/timeline/CurveText.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineLoader.h"

namespace {

using engine::GameObject;
using namespace engine::timeline;

/// One PrepareFrame call as a clip saw it.
struct Seen {
    std::string clip;
    // Seconds since the clip's own start, not the timeline's: B starts at 1.5, so at timeline time
    // 1.75 it logs 0.25.
    double time;
    double duration;
};

/// A custom track whose clips write each frame they see into a log.
struct RecordClip : ClipAsset {
    // Borrowed, never owned: CreateClipAsset passes it on from the track, and CreatePlayable hands
    // it to each behaviour.
    std::vector<Seen>* log = nullptr;
    std::string label;
    // The behaviour gets copies of the log pointer and the label, so it holds nothing that points
    // back into the clip asset. A label set after this call does not reach behaviours already
    // made.
    std::unique_ptr<PlayableBehaviour> CreatePlayable() const override {
        struct Behaviour : PlayableBehaviour {
            std::vector<Seen>* log;
            std::string label;
            void PrepareFrame(const FrameData& f) override { log->push_back({label, f.time, f.duration}); }
        };
        auto b = std::make_unique<Behaviour>();
        b->log = log;
        b->label = label;
        return b;
    }
    // On failure the text put in `error` is only the tail of the message. The loader adds file,
    // line and clip, so "no material 'Moon'" ends up as "test.timeline:4: clip 'A': no material
    // 'Moon'".
    bool SetProperty(std::string_view key, std::string_view value, const LoadContext& context,
                     std::string& error) override {
        if (key == "label") {
            label = std::string(value);
            return true;
        }
        if (key == "material") {
            // The material is only looked up, not kept. A context without a lookup function takes
            // the same path as an unknown name and gives the same error.
            if (context.findMaterial && context.findMaterial(value)) return true;
            error = "no material '" + std::string(value) + "'";
            return false;
        }
        error = "unknown property '" + std::string(key) + "'";
        return false;
    }
};

struct RecordTrack : TrackAsset {
    std::vector<Seen>* log = nullptr;
    // CreateTrackMixer is const, so both records of its calls have to be mutable. They live in the
    // asset, where a test can still read them after the graph is built.
    mutable int mixers = 0;
    // Starts at -1 so that "no mixer was made" differs from a mixer made with 0 inputs.
    mutable int mixerInputs = -1;
    const char* TypeName() const override { return "RecordTrack"; }
    std::unique_ptr<ClipAsset> CreateClipAsset() const override {
        auto c = std::make_unique<RecordClip>();
        // Without this the clip's log stays null, and PrepareFrame would write through it on the
        // first frame.
        c->log = log;
        return c;
    }
    std::unique_ptr<PlayableBehaviour> CreateTrackMixer(int inputCount) const override {
        ++mixers;
        mixerInputs = inputCount;
        // An empty mixer is enough, since the clips' behaviours do the logging.
        struct Mixer : PlayableBehaviour {};
        return std::make_unique<Mixer>();
    }
};

class TimelineTest : public ::testing::Test {
protected:
    // The lambdas capture `this` and the context points at types_, so both stay valid only while
    // this fixture lives. Members are already initialised when this body runs.
    TimelineTest() {
        types_.Register("RecordTrack", [this] {
            auto t = std::make_unique<RecordTrack>();
            t->log = &seen_;
            return t;
        });
        context_.types = &types_;
        // "Sky" is the one name that resolves; others give null. That is why "material Sky" loads
        // and "material Moon" is an error.
        context_.findMaterial = [this](std::string_view name) -> engine::render::Material* {
            return name == material_.name ? &material_ : nullptr;
        };
    }

    /// Loads `text`, failing the test with the loader's error when it does not load.
    std::unique_ptr<TimelineAsset> Load(const std::string& text) {
        TimelineLoad load = LoadTimelineText(text, "test.timeline", context_);
        // An EXPECT rather than an ASSERT, because ASSERT cannot be used in a function that
        // returns a value. A failed load therefore still returns, with null, and callers assert on
        // the result before using it.
        EXPECT_TRUE(load.asset) << load.error;
        // The move is required: a member of a local is not moved implicitly, and a unique_ptr
        // cannot be copied.
        return std::move(load.asset);
    }
    /// A director on a new object playing `asset` (not on awake: the tests start it).
    PlayableDirector* Director(const TimelineAsset& asset, DirectorWrapMode wrap = DirectorWrapMode::None) {
        auto* d = scene_.CreateObject("Director")->AddComponent<PlayableDirector>();
        d->playOnAwake = false;
        // Only the address is stored, so the caller keeps the asset alive for as long as the
        // director plays it.
        d->playableAsset = &asset;
        d->extrapolationMode = wrap;
        return d;
    }
    /// Frames of a quarter second (exact in binary, so times compare exactly).
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.RunFrame(0.25);
    }

    // Declared before engine_ so that it is destroyed after it: behaviours in the engine's scene
    // hold pointers to this vector.
    std::vector<Seen> seen_;
    TrackTypes types_;
    LoadContext context_;
    engine::render::Material material_{"Sky"};
    engine::Engine engine_{true, 1};
    // Initialised from engine_, so it has to stay declared below it.
    engine::Scene& scene_ = engine_.NewScene("timeline");
};

// A covers 0 to 1 and B covers 1.5 to 2.5, each without its end point, which leaves half a second
// with no clip before the end at 3. The starts and ends are multiples of 0.25, so frames land
// exactly on them.
constexpr const char* kTwoClips =
    "timeline Test 3\n"
    "track RecordTrack T\n"
    "clip A 0 1\n"
    "  label a\n"
    "clip B 1.5 1   # a gap of half a second before it\n"
    "  label b\n";

TEST_F(TimelineTest, ClipsArePreparedWithTheirLocalTimeAndDurationWhileTheTimeLiesInThem) {
    auto asset = Load(kTwoClips);
    ASSERT_TRUE(asset);
    PlayableDirector* d = Director(*asset);
    d->Play();  // evaluates at once, at 0
    // Eleven quarters reach 2.75, short of the end at 3, so the wrap mode plays no part. With the
    // evaluation at 0 that makes twelve, of which eight fall inside a clip.
    Frames(11);
    // 0 .. 2.75 in quarters: A at 0, .25, .5, .75; nothing at 1, 1.25; B at 1.5 .. 2.25; nothing after.
    const std::vector<Seen> want = {{"a", 0.0, 1.0}, {"a", 0.25, 1.0}, {"a", 0.5, 1.0}, {"a", 0.75, 1.0},
                                    {"b", 0.0, 1.0}, {"b", 0.25, 1.0}, {"b", 0.5, 1.0}, {"b", 0.75, 1.0}};
    // Fatal on a mismatch, because the loop below indexes seen_ by the length of `want`.
    ASSERT_EQ(seen_.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(seen_[i].clip, want[i].clip) << i;
        EXPECT_DOUBLE_EQ(seen_[i].time, want[i].time) << i;
        EXPECT_DOUBLE_EQ(seen_[i].duration, want[i].duration) << i;
    }
    const auto* track = static_cast<const RecordTrack*>(asset->tracks[0].get());
    // One mixer for all twelve evaluations: the graph is built once and not again each frame.
    EXPECT_EQ(track->mixers, 1);
    // One input for each clip of the track, A and B, whether or not the clip is playing.
    EXPECT_EQ(track->mixerInputs, 2);
}

TEST_F(TimelineTest, PauseFreezesTheTimeAndCallsNothingUntilResumed) {
    auto asset = Load(kTwoClips);
    ASSERT_TRUE(asset);
    PlayableDirector* d = Director(*asset);
    d->Play();
    Frames(1);
    d->Pause();
    const std::size_t before = seen_.size();
    // Eight frames are 2 s. Were the time still running it would go from 0.25 to 2.25, through the
    // rest of A and into B, and the log would grow.
    Frames(8);
    EXPECT_EQ(seen_.size(), before);
    EXPECT_DOUBLE_EQ(d->time, 0.25);
    EXPECT_EQ(d->state(), PlayState::Paused);
    d->Resume();
    Frames(1);
    // Exactly one more entry: Resume evaluates nothing by itself, and the frame adds its own
    // quarter (0.25 to 0.5) without the 2 s spent paused.
    ASSERT_EQ(seen_.size(), before + 1);
    EXPECT_DOUBLE_EQ(seen_.back().time, 0.5);
    // Play on a paused director resumes too, from where it was.
    d->Pause();
    d->Play();
    Frames(1);
    // A restart would have evaluated at 0 and then logged 0.25 here.
    EXPECT_DOUBLE_EQ(seen_.back().time, 0.75);
}

TEST_F(TimelineTest, TheWrapModeDecidesWhatHappensAtTheEnd) {
    struct Case {
        DirectorWrapMode wrap;
        double timeAfter;  // after 14 quarters from 0 on a 3 s timeline
        PlayState state;
    };
    // Fourteen quarters are 3.5 s, half a second past the end. None stops and goes back to 0, Hold
    // stays at 3, and Loop carries the excess over: 3.5 - 3 = 0.5. Loop must stay last, because
    // the checks after the loop read the final entry of seen_.
    const Case cases[] = {
        {DirectorWrapMode::None, 0.0, PlayState::Stopped},
        {DirectorWrapMode::Hold, 3.0, PlayState::Playing},
        {DirectorWrapMode::Loop, 0.5, PlayState::Playing},
    };
    auto asset = Load(kTwoClips);
    ASSERT_TRUE(asset);
    for (const Case& c : cases) {
        seen_.clear();
        PlayableDirector* d = Director(*asset, c.wrap);
        d->Play();
        Frames(14);
        EXPECT_DOUBLE_EQ(d->time, c.timeAfter) << static_cast<int>(c.wrap);
        EXPECT_EQ(d->state(), c.state) << static_cast<int>(c.wrap);
        // Hold and Loop leave their director Playing, so its object is switched off before the
        // next case adds another to the same scene and log.
        d->gameObject()->SetActive(false);
    }
    // Looping came round into A again: its last frame saw A at 0.5 s.
    EXPECT_EQ(seen_.back().clip, "a");
    EXPECT_DOUBLE_EQ(seen_.back().time, 0.5);
}

TEST_F(TimelineTest, ACopiedDirectorBuildsItsOwnGraphAndWithoutAnAssetNothingPlays) {
    auto asset = Load(kTwoClips);
    ASSERT_TRUE(asset);
    PlayableDirector* d = Director(*asset);
    d->Play();
    GameObject* copyObj = scene_.Instantiate(*d->gameObject());
    auto* copy = copyObj->GetComponent<PlayableDirector>();
    // The original is playing when it is copied, yet the copy starts Stopped. The asset does come
    // across: Play below works without setting it again.
    EXPECT_EQ(copy->state(), PlayState::Stopped);
    copy->Play();
    Frames(1);
    // Both prepared A on that frame, each from its own behaviours.
    EXPECT_EQ(std::count_if(seen_.begin(), seen_.end(), [](const Seen& s) { return s.time == 0.25; }), 2);

    PlayableDirector* empty = scene_.CreateObject("Empty")->AddComponent<PlayableDirector>();
    empty->Play();
    Frames(1);
    EXPECT_EQ(empty->state(), PlayState::Stopped);
    // There is no track 0 without an asset, and the answer is null rather than an index out of
    // range.
    EXPECT_EQ(empty->ActiveClip(0), nullptr);
}

TEST_F(TimelineTest, AnAssetSwappedWhilePlayingIsBuiltBeforeItsClipsAreWalked) {
    auto first = Load(kTwoClips);
    // The label line is not indented here and still belongs to clip C: indentation carries no
    // meaning.
    auto second = Load("timeline Other 2\ntrack RecordTrack T\nclip C 0 2\nlabel c\n");
    ASSERT_TRUE(first && second);
    PlayableDirector* d = Director(*first);
    d->Play();
    // Must come before the reset below, so that the director never holds the address of a
    // destroyed asset when the frame runs.
    d->playableAsset = second.get();
    first.reset();  // the old graph's clips are gone with it
    Frames(1);
    ASSERT_FALSE(seen_.empty());
    EXPECT_EQ(seen_.back().clip, "c");
    // The time runs on across the swap: Play evaluated the first asset at 0, and this frame takes
    // the second one to 0.25.
    EXPECT_DOUBLE_EQ(seen_.back().time, 0.25);
}

// ---- loading ----

TEST_F(TimelineTest, AFileLoadsItsTracksClipsAndProperties) {
    // One ends at 4 where Two starts, which does not count as an overlap. Three lies inside One's
    // time but on another track, so the two do not conflict.
    auto asset = Load(
        "# a comment line\n"
        "timeline Cycle 10\n"
        "track RecordTrack First\n"
        "  clip One 0 4\n"
        "    label one\n"
        "    material Sky\n"
        "  clip Two 4 6\n"
        "track RecordTrack Second\n"
        "  clip Three 2.5 0.5\n");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->name, "Cycle");
    EXPECT_DOUBLE_EQ(asset->duration, 10.0);
    ASSERT_EQ(asset->tracks.size(), 2u);
    EXPECT_EQ(asset->tracks[0]->name, "First");
    ASSERT_EQ(asset->tracks[0]->clips.size(), 2u);
    EXPECT_EQ(asset->tracks[0]->clips[1].displayName, "Two");
    EXPECT_DOUBLE_EQ(asset->tracks[0]->clips[1].start, 4.0);
    EXPECT_EQ(static_cast<const RecordClip&>(*asset->tracks[0]->clips[0].asset).label, "one");
    EXPECT_DOUBLE_EQ(asset->tracks[1]->clips[0].duration, 0.5);
}

TEST_F(TimelineTest, ADamagedFileGivesNoTimelineAndOneLineNamingFileLineAndFault) {
    struct Case {
        const char* text;
        const char* error;  // the whole message after "test.timeline:"
    };
    const Case cases[] = {
        {"", "1: the file must begin with 'timeline NAME SECONDS'"},
        {"track RecordTrack T\n", "1: the file must begin with 'timeline NAME SECONDS'"},
        {"timeline T\n", "1: 'timeline' takes a name and a duration in seconds"},
        {"timeline T zero\n", "1: the timeline's duration 'zero' is not a number of seconds above 0"},
        {"timeline T 0\n", "1: the timeline's duration '0' is not a number of seconds above 0"},
        {"timeline T 5\ntimeline U 5\n", "2: a second 'timeline' statement (one timeline a file)"},
        {"timeline T 5\n\ntrack Nope T\n", "3: unknown track type 'Nope'"},
        {"timeline T 5\nclip A 0 1\n", "2: a clip before any track"},
        {"timeline T 5\ntrack RecordTrack T\nclip A 0\n",
         "3: 'clip' takes a name, a start and a duration in seconds"},
        {"timeline T 5\ntrack RecordTrack T\nclip A -1 1\n",
         "3: clip 'A': the start '-1' is not a number of seconds of 0 or more"},
        {"timeline T 5\ntrack RecordTrack T\nclip A 0 0\n",
         "3: clip 'A': the duration '0' is not a number of seconds above 0"},
        {"timeline T 5\ntrack RecordTrack T\nclip A 0 nan\n",
         "3: clip 'A': the duration 'nan' is not a number of seconds above 0"},
        {"timeline T 5\ntrack RecordTrack T\nclip A 4 2\n",
         "3: clip 'A' ends at 6 s, after the timeline's 5 s"},
        {"timeline T 5\ntrack RecordTrack T\nclip A 0 2\nclip B 1 2\n",
         "4: clip 'B' starts at 1 s, inside 'A' (0..2 s); clips of a RecordTrack cannot overlap"},
        {"timeline T 5\ntrack RecordTrack T\nclip A 2 1\nclip B 0 1\n",
         "4: clip 'B' starts at 0 s, before 'A' (2 s); list clips in time order"},
        {"timeline T 5\ntrack RecordTrack T\nclip A 0 1\n  colour red\n",
         "4: clip 'A': unknown property 'colour'"},
        {"timeline T 5\ntrack RecordTrack T\nclip A 0 1\n  material Moon\n",
         "4: clip 'A': no material 'Moon'"},
        {"timeline T 5\ntrack RecordTrack T\nlabel x\n", "3: unknown statement 'label'"},
        {"timeline T 5\nx\0y\n", "2: the line holds a NUL byte"},
    };
    for (const Case& c : cases) {
        // The NUL case carries "\0y\n" past the NUL that ends the C string.
        const bool nul = std::string_view(c.error).find("NUL") != std::string_view::npos;
        // For the NUL case length() stops after "x" at 14, and the 3 more take in the NUL, "y" and
        // the newline. The expected message selects this, so any further case whose message
        // contains "NUL" needs those three characters after its own NUL.
        const std::string text(c.text, std::char_traits<char>::length(c.text) + (nul ? 3 : 0));
        TimelineLoad load = LoadTimelineText(text, "test.timeline", context_);
        EXPECT_FALSE(load.asset) << c.text;
        EXPECT_EQ(load.error, std::string("test.timeline:") + c.error) << c.text;
        EXPECT_EQ(load.error.find('\n'), std::string::npos) << c.text;
    }
    // A file that is not there is an error like any other.
    TimelineLoad missing = LoadTimelineFile("/nonexistent/sky.timeline", context_);
    EXPECT_FALSE(missing.asset);
    EXPECT_EQ(missing.error, "/nonexistent/sky.timeline:0: cannot be read");
}

// ---- curves ----

TEST(CurveText, KeysWithoutTangentsJoinByStraightLinesAndExplicitTangentsAreKept) {
    engine::AnimationCurve curve;
    std::string error;
    // A straight segment needs both its tangents equal to its slope. Here the slopes are 1/0.5 = 2
    // and then -2, so the middle key arrives with 2 and leaves with -2.
    ASSERT_TRUE(ParseCurve("0:0 0.5:1 1:0", curve, error)) << error;
    const std::pair<float, float> line[] = {
        {0.0f, 0.0f}, {0.25f, 0.5f}, {0.5f, 1.0f}, {0.75f, 0.5f}, {1.0f, 0.0f}};
    for (auto [t, v] : line) EXPECT_NEAR(curve.Evaluate(t), v, 1e-5f) << t;

    ASSERT_TRUE(ParseCurve("0:0:0:0 1:1:0:0", curve, error)) << error;  // eased: flat at both ends
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.5f, 1e-5f);
    // With flat tangents the segment is 3t² - 2t³, which at 0.1 gives 0.03 - 0.002 = 0.028. A
    // straight line would give 0.1, so this is the check that tells the two apart; at 0.5 both
    // give 0.5.
    EXPECT_NEAR(curve.Evaluate(0.1f), 0.028f, 1e-3f);

    ASSERT_TRUE(ParseCurve("  0.3:0.7 ", curve, error)) << error;  // one key: a constant
    // The same curve object served the two parses before, so a successful parse replaces the old
    // keys instead of adding to them.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.9f), 0.7f);
}

TEST(CurveText, MalformedKeysAreRefusedAndLeaveTheCurveAlone) {
    // A key has two or four fields, so three and five are refused. Times must rise, which rules
    // out equal, backward and nearly equal ones (0 and 0.00001). Infinity is refused, and so is
    // 1e7, although it is finite.
    const char* bad[] = {"",        "0",       "0:",    "0:1:2", "0:1:2:3:4",    "a:1",
                         "0:1 0:2", "1:0 0:1", "0:inf", "0:1e7", "0:1 0.00001:2"};
    for (const char* text : bad) {
        engine::AnimationCurve curve = engine::AnimationCurve::Linear();
        std::string error;
        EXPECT_FALSE(ParseCurve(text, curve, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        // Linear() starts with two keys, so a parser that cleared the curve before finding the
        // fault would show here as 0.
        EXPECT_EQ(curve.keys.size(), 2u) << text;
    }
}

}  // namespace
