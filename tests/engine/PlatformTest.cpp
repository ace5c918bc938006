/*
 * Exercises Platform's desktop-side services headlessly: opening links, haptics, the stored device
 * id, region and package lookup, the advertising id answer and focus listeners. Tests that need
 * disk or log access share a fixture whose folder is passed to Init and whose log collects the
 * messages they then search. Haptic tests drive an engine::Time by hand, so recorded frames and
 * times are exact. The remaining tests use a bare Platform without Init, and one of them changes
 * process-wide environment variables and puts them back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/time/Time.h"

namespace {

namespace fs = std::filesystem;
using engine::HapticImpact;
using engine::Log;
using engine::LogLevel;
using engine::Platform;

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep the folder apart from those of other tests, even when
        // several test processes run at the same time.
        dir_ = fs::temp_directory_path() /
               ("saltline-platform-" + std::to_string(::getpid()) + "-" + info->name());
        // A run that died before TearDown may have left a folder under the same name; an old
        // device_id in it would change the results.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        log_.SetEcho(false);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string IdFile() const { return (dir_ / "device_id").string(); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Only lowercase digits pass, so an uppercase id of the right length is rejected here just as
    // Platform rejects it in the damaged-file test.
    static bool IsHex32(const std::string& id) {
        return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
    }

    fs::path dir_;
    Log log_;
};

TEST_F(PlatformTest, OnlyWebAddressesAreOpened) {
    Platform platform;
    platform.Init(dir_.string(), /*headless=*/true, log_);
    // The uppercase address shows that the scheme is matched without regard to case, while the
    // list comparison below shows the address is recorded exactly as given.
    const std::vector<std::string> accepted = {"https://example.com/saltline", "http://example.com/a?b=c&d=e",
                                               "HTTPS://EXAMPLE.COM/"};
    // Each entry breaks one rule: empty text, a scheme other than http or https, nothing after the
    // scheme, a space, or a line break followed by something shaped like a command-line option.
    const std::vector<std::string> refused = {
        "",         "file:///etc/passwd",      "javascript:alert(1)",          "mailto:crew@example.com",
        "https://", "https://example.com/a b", "https://example.com/\n--flag", "ftp://example.com/"};
    for (const auto& url : accepted) platform.OpenURL(url);
    for (const auto& url : refused) platform.OpenURL(url);
    EXPECT_EQ(platform.OpenedUrls(), accepted);
    EXPECT_EQ(platform.OpenedUrlsJson(), nlohmann::json(accepted));
    int refusals = 0;
    // Each comparison adds 0 or 1. Equality with the refused count means one message per refused
    // address and none for an accepted one.
    for (const auto& line : log_.Lines()) refusals += line.text.find("refused") != std::string::npos;
    EXPECT_EQ(refusals, static_cast<int>(refused.size()));
}

// Ownership of the motor passes to the Platform, so it writes into a vector that the test holds
// and can still read afterwards.
class CountingMotor final : public engine::HapticBackend {
public:
    explicit CountingMotor(std::vector<HapticImpact>& played) : played_(played) {}
    void Play(HapticImpact impact) override { played_.push_back(impact); }

private:
    std::vector<HapticImpact>& played_;
};

TEST_F(PlatformTest, OpenedLinksKeepTheLatestInOrder) {
    Platform platform;
    platform.Init(dir_.string(), /*headless=*/true, log_);
    // Three more than the limit: links 0, 1 and 2 drop out, which leaves game/3 at the front and
    // total - 1 at the back.
    const std::size_t total = Platform::kMaxOpenedUrls + 3;
    for (std::size_t i = 0; i < total; ++i) platform.OpenURL("https://example.com/game/" + std::to_string(i));
    const std::vector<std::string>& opened = platform.OpenedUrls();
    ASSERT_EQ(opened.size(), Platform::kMaxOpenedUrls);
    EXPECT_EQ(opened.front(), "https://example.com/game/3");
    EXPECT_EQ(opened[1], "https://example.com/game/4");
    EXPECT_EQ(opened.back(), "https://example.com/game/" + std::to_string(total - 1));
}

TEST_F(PlatformTest, HapticsAreRecordedWithFrameTimeAndReachTheDevice) {
    engine::Time time;
    Platform platform;
    platform.Init(dir_.string(), true, log_);
    platform.AttachTime(time);
    std::vector<HapticImpact> played;
    platform.SetHapticBackend(std::make_unique<CountingMotor>(played));

    // The clock is changed after AttachTime, so the records below match only if Platform reads the
    // attached object at each Haptic call.
    time.frameCount = 90;
    time.realtimeSinceStartup = 1.5;
    platform.Haptic(HapticImpact::Light);
    time.frameCount = 91;
    time.realtimeSinceStartup = 1.6;
    platform.Haptic(HapticImpact::Heavy);
    // Heavy and Medium share frame 91 and time 1.6: two pulses in one frame stay separate records,
    // in call order.
    platform.Haptic(HapticImpact::Medium);

    ASSERT_EQ(platform.HapticLog().size(), 3u);
    EXPECT_EQ(platform.HapticLog()[0].impact, HapticImpact::Light);
    EXPECT_EQ(platform.HapticLog()[0].frame, 90);
    EXPECT_DOUBLE_EQ(platform.HapticLog()[0].time, 1.5);
    EXPECT_EQ(platform.HapticLog()[1].impact, HapticImpact::Heavy);
    EXPECT_EQ(platform.HapticLog()[1].frame, 91);
    EXPECT_EQ(played,
              (std::vector<HapticImpact>{HapticImpact::Light, HapticImpact::Heavy, HapticImpact::Medium}));
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"impact": "Light", "time": 1.5, "frame": 90},
        {"impact": "Heavy", "time": 1.6, "frame": 91},
        {"impact": "Medium", "time": 1.6, "frame": 91}])");
    EXPECT_EQ(platform.HapticsJson(), expected);
}

TEST_F(PlatformTest, HapticLogKeepsOnlyTheLatestRecords) {
    engine::Time time;
    Platform platform;
    platform.AttachTime(time);
    const std::size_t total = engine::RecordingHapticBackend::kMaxRecords + 10;
    for (std::size_t i = 0; i < total; ++i) {
        // The frame number tags each record. With ten more than the limit, frames 0 to 9 are
        // dropped and the oldest one left is 10.
        time.frameCount = static_cast<std::int64_t>(i);
        platform.Haptic(HapticImpact::Light);
    }
    ASSERT_EQ(platform.HapticLog().size(), engine::RecordingHapticBackend::kMaxRecords);
    EXPECT_EQ(platform.HapticLog().front().frame, 10);
    EXPECT_EQ(platform.HapticLog().back().frame, static_cast<std::int64_t>(total - 1));
}

TEST_F(PlatformTest, DeviceIdIsMadeOnceAndKept) {
    std::string first;
    {
        // The scope ends this Platform before nextRun starts, so the matching id there has to come
        // from the file.
        Platform platform;
        platform.Init(dir_.string(), true, log_);
        first = platform.DeviceUniqueId();
        EXPECT_EQ(platform.DeviceUniqueId(), first);
    }
    EXPECT_TRUE(IsHex32(first)) << first;
    EXPECT_EQ(Read(IdFile()), first + "\n");
    Platform nextRun;
    nextRun.Init(dir_.string(), true, log_);
    EXPECT_EQ(nextRun.DeviceUniqueId(), first);

    // Another device (data folder) gets another id.
    Platform other;
    other.Init((dir_ / "other").string(), true, log_);
    EXPECT_NE(other.DeviceUniqueId(), first);
    // Both folders started without an id file, so a missing file must not be reported as a damaged
    // one.
    EXPECT_FALSE(log_.Contains("damaged"));
}

TEST_F(PlatformTest, DamagedDeviceIdFileIsReplaced) {
    const std::string valid = "0123456789abcdef0123456789abcdef";
    // In order: empty, too short, right length but not hex, two characters too long, uppercase,
    // and far too long.
    for (const std::string& damaged :
         {std::string(), std::string("abc"), std::string(32, 'g'), valid + "00",
          std::string("0123456789ABCDEF0123456789ABCDEF"), std::string(200, 'a')}) {
        SCOPED_TRACE("file held '" + damaged + "'");
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before Platform reads them.
        std::ofstream(IdFile(), std::ios::binary | std::ios::trunc) << damaged;
        // Without this, a warning from an earlier round would satisfy the check for this one.
        log_.Clear();
        Platform platform;
        platform.Init(dir_.string(), true, log_);
        const std::string id = platform.DeviceUniqueId();
        EXPECT_TRUE(IsHex32(id)) << id;
        EXPECT_TRUE(log_.Contains("damaged", LogLevel::Warning));
        EXPECT_EQ(Read(IdFile()), id + "\n");
    }
    // A valid file written by hand (no newline) is kept as is.
    std::ofstream(IdFile(), std::ios::binary | std::ios::trunc) << valid;
    Platform platform;
    platform.Init(dir_.string(), true, log_);
    EXPECT_EQ(platform.DeviceUniqueId(), valid);
}

TEST(PlatformRegion, RegionComesFromTheLocaleTerritory) {
    // The territory is the two letters after '_' or '-', up to any '.' or '@', returned in
    // uppercase: "pt_br" gives "BR". Digits, three letters or no territory fall back to "US".
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "US"}, {"en_GB.UTF-8", "GB"}, {"de_DE@euro", "DE"}, {"pt_br", "BR"},  {"ja_JP", "JP"},
        {"fr-CA", "CA"},       {"C", "US"},           {"C.UTF-8", "US"},    {"POSIX", "US"},  {"", "US"},
        {"es_419", "US"},      {"en_", "US"},         {"en_U1", "US"},      {"en_USA", "US"},
    };
    for (const auto& [locale, region] : cases)
        EXPECT_EQ(Platform::RegionFromLocale(locale), region) << locale;
}

TEST(PlatformRegion, LcAllOverridesLang) {
    // Copies the value into a string, since the pointer from getenv may not survive the setenv and
    // unsetenv calls that follow.
    auto keep = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto lcAll = keep("LC_ALL");
    const auto lang = keep("LANG");
    // One Platform serves all three checks, so RegionCode must consult the environment on each
    // call and not keep its first answer.
    Platform platform;
    ::setenv("LANG", "it_IT.UTF-8", 1);
    ::unsetenv("LC_ALL");
    EXPECT_EQ(platform.RegionCode(), "IT");
    ::setenv("LC_ALL", "nl_NL.UTF-8", 1);
    EXPECT_EQ(platform.RegionCode(), "NL");
    ::unsetenv("LC_ALL");
    ::unsetenv("LANG");
    EXPECT_EQ(platform.RegionCode(), "US");
    // Both variables are unset at this point, so only those that had a value need restoring.
    if (lcAll) ::setenv("LC_ALL", lcAll->c_str(), 1);
    if (lang) ::setenv("LANG", lang->c_str(), 1);
}

TEST(PlatformIdentity, NamesAndPackage) {
    Platform platform;
#if defined(__linux__) && !defined(__ANDROID__)
    EXPECT_EQ(platform.PlatformName(), "Linux");
#endif
    EXPECT_EQ(platform.PackageId(), "com.brinecove.saltline");
    // An empty id is ignored, and the default stays.
    platform.SetPackageId("");
    EXPECT_EQ(platform.PackageId(), "com.brinecove.saltline");
    platform.SetPackageId("com.example.other");
    EXPECT_EQ(platform.PackageId(), "com.example.other");
}

TEST(PlatformAnswers, AdvertisingIdArrivesInPoll) {
    Platform platform;
    std::optional<engine::AdvertisingId> answer;
    // The answer is held back until Poll, so callers must not expect it when the request returns.
    // The callback writes to a local by reference, which has to live until then.
    platform.RequestAdvertisingId([&](const engine::AdvertisingId& id) { answer = id; });
    EXPECT_FALSE(answer.has_value());
    platform.Poll();
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->limitTracking);
    EXPECT_EQ(answer->id, "00000000-0000-0000-0000-000000000000");
}

}  // namespace

TEST(PlatformFocus, ChangesReachEveryListenerOnceAndRemovalHolds) {
    engine::Platform platform;
    EXPECT_TRUE(platform.applicationFocused());
    std::vector<std::string> heard;
    // Declared ahead of the first listener, which captures it by reference and reads it only when
    // focus is lost, after the real id has been assigned.
    int second = 0;
    const int first = platform.AddFocusListener([&](bool f) {
        heard.push_back(std::string("first ") + (f ? "on" : "off"));
        // Taking the other listener away while the change is being told: it must not hear it.
        if (!f) platform.RemoveFocusListener(second);
    });
    second = platform.AddFocusListener(
        [&](bool f) { heard.push_back(std::string("second ") + (f ? "on" : "off")); });
    platform.SetApplicationFocus(true);  // no change: nobody hears it
    platform.SetApplicationFocus(false);
    platform.SetApplicationFocus(false);
    platform.SetApplicationFocus(true);
    platform.RemoveFocusListener(first);
    platform.RemoveFocusListener(12345);  // unknown: nothing happens
    platform.SetApplicationFocus(false);
    // The first loss and the return of focus give one entry each. The repeated false adds none,
    // and the last loss comes after the first listener was removed.
    EXPECT_EQ(heard, (std::vector<std::string>{"first off", "first on"}));
    // The state still follows the last call even though no listener is left to hear it.
    EXPECT_FALSE(platform.applicationFocused());
}
