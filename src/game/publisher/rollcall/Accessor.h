#pragma once
// The once-a-day report: decides from the saved date whether today's report has gone, builds the
// body and posts it through the engine's web module, retrying 3 s apart after a failure. Nothing
// here runs per frame: the work happens in the web answer and in one timed routine, so a slow or
// absent server never holds a frame back.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/web/WebRequest.h"

namespace engine {
class Engine;
struct WebResponse;
}  // namespace engine

namespace Brinecove {

class Accessor {
public:
    static constexpr const char* LAST_ACCESS =
        "PREF_LAST_ACCESS_DATE";                          ///< saved key: date of the last success
    static constexpr int RETRY_DELAY_MILLISECOND = 3000;  ///< pause before a retry
    static constexpr int kDeviceRetryThreshold = 10;
    static constexpr int kOtherRetryThreshold = 3;
    static constexpr const char* kNever = "new";  ///< LAST_ACCESS's default: never reported
    static constexpr const char* kOffDevice = "TEST";
    static constexpr const char* kDefaultDevelopmentUrl = "http://127.0.0.1:8888/client/access";
    static constexpr const char* kDefaultProductionUrl = "https://rollcall.brinecove.games/client/access";
    static constexpr double kDefaultTimeoutSeconds = 10.0;

    /// Reads the platform (setting "rollcall.platform", else the platform module), the endpoint
    /// ("rollcall.productionUrl" on a device, "rollcall.developmentUrl" elsewhere) and the timeout
    /// ("rollcall.timeoutSeconds"). Off-device, an existing LAST_ACCESS becomes "TEST".
    explicit Accessor(engine::Engine& engine);
    ~Accessor();
    Accessor(const Accessor&) = delete;
    Accessor& operator=(const Accessor&) = delete;

    int RETRY_THRESHOLD = kOtherRetryThreshold;  ///< retries allowed: 10 on a device, 3 elsewhere
    std::string URL;                             ///< where the report goes
    bool isInstall = false;                      ///< set by DidAccessToday: nothing has ever succeeded
    int retryCount = 0;                          ///< retries made in this run; never reset
    std::string bodyBuffer;                      ///< the pending report's JSON; dropped on success
    int attempts = 0;                            ///< requests sent in this run

    std::string CountryCode() const;
    /// "android", "ios" or "unknown".
    std::string Platform() const;
    /// Android or iOS (the setting's name, or the platform module's).
    bool IsDevice() const { return device_; }

    /// Logs whether today's report has gone and sends it when it has not.
    void Access();
    bool DidAccessToday();
    void CreateFormAndPostV2();
    /// Sends bodyBuffer once; refused while an attempt is still out.
    void PostAccessV2();
    /// The answer: success stores today's date, a failure retries after 3 s up to RETRY_THRESHOLD.
    void onWebRequestComplete(const engine::WebResponse& response);

    /// The UTC calendar date of `unixSeconds` as "yyyy-mm-dd" (the short date the report keeps).
    static std::string ShortDateUtc(std::int64_t unixSeconds);
    /// "Android" or "iOS", in any case.
    static bool IsDevicePlatform(std::string_view platformName);
    /// https, or http to this machine only (127.0.0.0/8, localhost, [::1]) for a test server.
    static bool IsSafeProductionUrl(std::string_view url);

private:
    engine::Routine RetryAfterDelay();
    void PrepareRequest();
    static std::string Today();

    engine::Engine* engine_;
    std::string platformName_;
    bool device_ = false;
    bool urlRefused_ = false;  ///< a production endpoint that is not https: nothing is sent
    bool inFlight_ = false;
    double timeoutSeconds_ = kDefaultTimeoutSeconds;
    engine::RoutineHandle retry_;
    /// The report's request, made with the body (before play): each attempt sends it as it is, so a
    /// retry builds nothing.
    engine::WebRequest request_;
    std::vector<engine::Routine> retries_;  ///< retry i's routine, made before play; moved out when started
};

}  // namespace Brinecove
