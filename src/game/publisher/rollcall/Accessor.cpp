#include "game/publisher/rollcall/Accessor.h"

#include <cstdio>
#include <utility>

#include "engine/core/Engine.h"
#include "game/publisher/rollcall/AccessData.h"
#include "game/publisher/rollcall/Identifier.h"
#include "game/publisher/rollcall/Rollcall.h"

namespace Brinecove {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

Accessor::Accessor(engine::Engine& engine) : engine_(&engine) {
    engine.log.Info("[ROLLCALL] ACCESSOR");
    const engine::Settings& settings = engine.settings;
    platformName_ = settings.GetString("rollcall.platform", "");
    if (platformName_.empty()) platformName_ = engine.platform.PlatformName();
    device_ = IsDevicePlatform(platformName_);
    const double timeout = settings.GetNumber("rollcall.timeoutSeconds", kDefaultTimeoutSeconds);
    timeoutSeconds_ = timeout > 0.0 ? timeout : kDefaultTimeoutSeconds;
    if (device_) {
        RETRY_THRESHOLD = kDeviceRetryThreshold;
        URL = settings.GetString("rollcall.productionUrl", kDefaultProductionUrl);
        // A device report carries the player's ids: never in clear text to another machine.
        if (!IsSafeProductionUrl(URL)) {
            urlRefused_ = true;
            engine.log.Error("[ROLLCALL] refused the production endpoint " + engine::Web::RedactedUrl(URL) +
                             ": it must be https (set rollcall.productionUrl)");
        }
    } else {
        RETRY_THRESHOLD = kOtherRetryThreshold;
        URL = settings.GetString("rollcall.developmentUrl", kDefaultDevelopmentUrl);
        // A development machine reports on every start, so the test server sees each run.
        if (engine.prefs.HasKey(LAST_ACCESS)) engine.prefs.SetString(LAST_ACCESS, kOffDevice);
    }
    // A retry starts its routine from inside a web answer, during play. The run allows at most
    // RETRY_THRESHOLD of them, so their routines are made now, before play, and started as needed.
    retries_.reserve(static_cast<std::size_t>(RETRY_THRESHOLD));
    for (int i = 0; i < RETRY_THRESHOLD; ++i) retries_.push_back(RetryAfterDelay());
}

Accessor::~Accessor() {
    engine_->routines.Stop(retry_);
}

std::string Accessor::CountryCode() const {
    return engine_->platform.RegionCode();
}

std::string Accessor::Platform() const {
    if (EqualsNoCase(platformName_, "Android")) return "android";
    if (EqualsNoCase(platformName_, "iOS")) return "ios";
    return "unknown";
}

bool Accessor::IsDevicePlatform(std::string_view platformName) {
    return EqualsNoCase(platformName, "Android") || EqualsNoCase(platformName, "iOS");
}

bool Accessor::IsSafeProductionUrl(std::string_view url) {
    if (StartsWithNoCase(url, "https://")) return true;
    if (!StartsWithNoCase(url, "http://")) return false;
    std::string_view rest = url.substr(7);
    const std::size_t at = rest.find('@');
    const std::size_t slash = rest.find_first_of("/?#");
    if (at != std::string_view::npos && (slash == std::string_view::npos || at < slash))
        rest = rest.substr(at + 1);
    if (StartsWithNoCase(rest, "[::1]")) {
        rest = rest.substr(5);
    } else {
        const std::string_view host = rest.substr(0, rest.find_first_of(":/?#"));
        bool loopback = EqualsNoCase(host, "localhost");
        if (!loopback && StartsWithNoCase(host, "127.")) {
            // 127.x.y.z only: "127.example.com" is a name, not the loopback range.
            loopback = true;
            for (char c : host)
                if (c != '.' && (c < '0' || c > '9')) loopback = false;
        }
        if (!loopback) return false;
        rest = rest.substr(host.size());
    }
    return rest.empty() || rest[0] == ':' || rest[0] == '/' || rest[0] == '?' || rest[0] == '#';
}

std::string Accessor::ShortDateUtc(std::int64_t unixSeconds) {
    // Days since 1970-01-01, rounded down (before 1970 too), then the civil date of that day
    // (H. Hinnant's days-to-civil). No local time zone is ever involved.
    std::int64_t days = unixSeconds / 86400;
    if (unixSeconds % 86400 < 0) --days;
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char text[80];  // room for any year the compiler can prove, not only four digits
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day));
    return text;
}

std::string Accessor::Today() {
    return ShortDateUtc(Rollcall::unixSeconds());
}

void Accessor::Access() {
    engine_->log.Info(std::string("[ROLLCALL] Did Access Today? ") + (DidAccessToday() ? "True" : "False"));
    if (!DidAccessToday()) CreateFormAndPostV2();
}

bool Accessor::DidAccessToday() {
    const std::string last = engine_->prefs.GetString(LAST_ACCESS, kNever);
    isInstall = last == kNever;
    return Today() == last;
}

void Accessor::CreateFormAndPostV2() {
    engine_->log.Info("[ROLLCALL] Posting V2 " + engine::Web::RedactedUrl(URL));
    AccessData data;
    data.cc = CountryCode();
    data.platform = Platform();
    data.packageName = engine_->platform.PackageId();
    data.cuid = Rollcall::identifier ? Rollcall::identifier->CustomUser() : std::string();
    data.idfv = engine_->platform.DeviceUniqueId();
    const bool tracking = Rollcall::identifier && Rollcall::identifier->TrackingEnabled();
    data.idfa = tracking ? Rollcall::identifier->ForAdvertising() : std::string();
    data.accessType = isInstall ? "install" : "access";
    bodyBuffer = data.ToJson();
    PrepareRequest();
    PostAccessV2();
}

void Accessor::PrepareRequest() {
    request_ = engine::WebRequest{.method = "POST",
                                  .url = URL,
                                  .headers = {{"Content-Type", "application/json"}},
                                  .body = bodyBuffer,
                                  .timeoutSeconds = timeoutSeconds_};
}

void Accessor::PostAccessV2() {
    if (urlRefused_ || inFlight_) return;
    inFlight_ = true;
    ++attempts;
    const std::uint64_t generation = Rollcall::generation();
    // Made with the body, unless a caller set the body or the address since (a test may).
    if (request_.method != "POST" || request_.body != bodyBuffer || request_.url != URL ||
        request_.timeoutSeconds != timeoutSeconds_)
        PrepareRequest();
    engine_->web.Send(request_, [generation](const engine::WebResponse& response) {
        // An answer for a package that was dropped (its engine's scene went).
        if (generation != Rollcall::generation() || !Rollcall::accessor) return;
        Rollcall::accessor->onWebRequestComplete(response);
    });
}

void Accessor::onWebRequestComplete(const engine::WebResponse& response) {
    inFlight_ = false;
    if (!response.ok()) {
        if (retryCount < RETRY_THRESHOLD) {
            ++retryCount;
            char line[48];  // a long's digits and the prefix
            std::snprintf(line, sizeof line, "[ROLLCALL] ERROR: %ld", response.status);
            engine_->log.Warning(line);
            // The routine made for this retry; a threshold raised after start makes one now.
            const auto made = static_cast<std::size_t>(retryCount - 1);
            retry_ = engine_->routines.Start(
                nullptr, made < retries_.size() ? std::move(retries_[made]) : RetryAfterDelay());
        }
        // Past the threshold the run gives up quietly; the date stays old, so the next start
        // tries again.
        return;
    }
    char line[48];
    std::snprintf(line, sizeof line, "[ROLLCALL] SUCCESSFUL: %ld", response.status);
    engine_->log.Info(line);
    engine_->prefs.SetString(LAST_ACCESS, Today());
    bodyBuffer.clear();
    bodyBuffer.shrink_to_fit();
}

engine::Routine Accessor::RetryAfterDelay() {
    // Real time: a slow-motion effect must not stretch the pause between attempts.
    co_await engine::WaitRealSeconds{static_cast<float>(RETRY_DELAY_MILLISECOND) / 1000.0f};
    PostAccessV2();
}

}  // namespace Brinecove
