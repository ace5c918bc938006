#pragma once
// Everything that asks the operating system something: the device's id, package id, platform name
// and region, opening a link, haptics, and (later) answers that arrive asynchronously. Nothing
// outside this folder touches the OS directly, so a phone build swaps only what is in here.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/HapticBackend.h"
#include "engine/platform/RecordingHapticBackend.h"

namespace engine {

class Log;
struct Time;

/// The answer to an advertising-id request.
struct AdvertisingId {
    std::string id;             ///< the id, or all zeros when there is none or tracking is refused
    bool limitTracking = true;  ///< the player (or the platform) refuses ad tracking
};

/// How a desktop answers an advertising-id request (a phone asks its OS instead).
enum class AdvertisingIdAnswer {
    Zeros,    ///< all zeros with limitTracking set, in a later Poll (the default)
    Refused,  ///< refused at once: this platform has no advertising ids
    Given,    ///< the identifier and tracking flag set with SetAdvertisingIdAnswer, in a later Poll
};

class Platform {
public:
    static constexpr const char* kDefaultPackageId = "com.brinecove.saltline";
    static constexpr const char* kDefaultRegion = "US";
    /// Opened links remembered (the last ones); older ones are dropped.
    static constexpr std::size_t kMaxOpenedUrls = 1000;

    /// Before Init: headless, no data folder.
    Platform();
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    /// `dataDir` holds the files kept between runs (the device id); `headless` runs never open links.
    /// Calls before Init work too: they keep nothing on disk and open nothing.
    void Init(const std::string& dataDir, bool headless, Log& log);
    /// Where haptic records take their frame time from (the engine's Time, which must outlive this).
    void AttachTime(const Time& time) { recorder_.AttachTime(&time); }
    /// Once a frame (frame step 8): runs the callbacks of platform answers that arrived.
    void Poll();

    /// Opens an http or https address in the device's browser; any other address is refused with a
    /// log line. Headless (or before Init) only remembers it; every address opened is remembered.
    void OpenURL(const std::string& url);
    /// Addresses opened so far, oldest first.
    const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }

    /// Plays one haptic impact. It is recorded; a device backend, when set, also plays it. While
    /// silenced (the app paused) nothing is played or recorded.
    void Haptic(HapticImpact impact);
    void SetHapticsSilenced(bool silenced) { hapticsSilenced_ = silenced; }
    bool hapticsSilenced() const { return hapticsSilenced_; }
    /// Impacts played so far (the last RecordingHapticBackend::kMaxRecords), oldest first.
    const std::vector<HapticRecord>& HapticLog() const { return recorder_.Records(); }
    /// Gives haptics to a device's motor (nullptr: record only, as on desktop).
    void SetHapticBackend(std::unique_ptr<HapticBackend> device) { device_ = std::move(device); }

    /// 32 lower-case hex digits, random, made on first use and kept in DATA_DIR/device_id, so the
    /// same on every later run. A damaged file is replaced (with a warning). Before Init, or when
    /// the file cannot be written, the id holds for this run only.
    std::string DeviceUniqueId();
    /// The store's package name (default kDefaultPackageId).
    const std::string& PackageId() const { return packageId_; }
    /// Sets the package name (from the settings); an empty name is ignored.
    void SetPackageId(std::string packageId);
    /// "Linux" on desktop Linux, "Android" or "iOS" on phones (SDL's platform name elsewhere).
    std::string PlatformName() const;
    /// Two upper-case letters for the player's country, from the locale (LC_ALL, then LANG, on
    /// desktop; the preferred locale on phones); kDefaultRegion when none can be read.
    std::string RegionCode() const;
    /// The country of a POSIX locale name ("en_GB.UTF-8" -> "GB"), or kDefaultRegion.
    static std::string RegionFromLocale(std::string_view locale);

    /// Asks for the advertising id; `done` runs inside a later Poll. Desktop has none: by default it
    /// answers all zeros with limitTracking set, as a phone does when the player refuses tracking.
    /// Returns false when the request is refused at once (AdvertisingIdAnswer::Refused): `done`
    /// then never runs and the caller goes on without an id.
    bool RequestAdvertisingId(std::function<void(const AdvertisingId&)> done);
    /// Chooses the desktop's answer; `given` is used only with AdvertisingIdAnswer::Given.
    void SetAdvertisingIdAnswer(AdvertisingIdAnswer answer, AdvertisingId given = {});
    AdvertisingIdAnswer advertisingIdAnswer() const { return advertisingIdAnswer_; }

    /// Whether the application has the player's attention: its window has focus, or on a phone it
    /// is in front. True from the start.
    bool applicationFocused() const { return focused_; }
    /// The device layer reports a change of focus (a window event, the app sent to the background
    /// and back); every focus listener hears it at once. The same state again is not a change.
    void SetApplicationFocus(bool focused);
    /// `listener(focused)` runs on every change of focus until removed. Returns its id.
    int AddFocusListener(std::function<void(bool)> listener);
    /// Removes a listener (an unknown id is a no-op); safe inside a focus callback.
    void RemoveFocusListener(int id);

    /// [{"impact": "Light", "time": 1.5, "frame": 90}, ...] for the state dump.
    nlohmann::json HapticsJson() const;
    /// ["https://...", ...] for the state dump.
    nlohmann::json OpenedUrlsJson() const;

private:
    std::string LoadOrMakeDeviceId();

    Log* log_ = nullptr;
    std::string dataDir_;
    bool headless_ = true;  ///< until Init says otherwise, nothing is opened
    std::string packageId_ = kDefaultPackageId;
    std::string deviceId_;  ///< empty until first asked
    std::vector<std::string> openedUrls_;
    RecordingHapticBackend recorder_;
    std::unique_ptr<HapticBackend> device_;
    AdvertisingIdAnswer advertisingIdAnswer_ = AdvertisingIdAnswer::Zeros;
    AdvertisingId givenAdvertisingId_;
    std::vector<std::function<void()>> answers_;    ///< arrived, to run in the next Poll
    std::vector<std::function<void()>> answering_;  ///< the batch running now
    bool focused_ = true;
    int nextFocusListener_ = 1;
    std::vector<std::pair<int, std::function<void(bool)>>> focusListeners_;
    bool hapticsSilenced_ = false;
};

}  // namespace engine
