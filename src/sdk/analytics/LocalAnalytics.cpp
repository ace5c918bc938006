#include "sdk/analytics/LocalAnalytics.h"

#include <array>
#include <cctype>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "sdk/core/Deliveries.h"

namespace sdk {

namespace {

constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> kStatusNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

template <class Json>
Json ValueJson(const Parameter& p) {
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            // JSON has no NaN or infinity; null says "not a number" without breaking the line.
            if constexpr (std::is_same_v<V, double>)
                if (!std::isfinite(v)) return nullptr;
            return v;
        },
        p.value);
}

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
    for (const auto& [s, name] : kStatusNames)
        if (s == status) return name;
    return "UnavailableOther";
}

bool ParseDependencyStatus(std::string_view name, DependencyStatus& status) {
    for (const auto& [s, n] : kStatusNames) {
        if (SameLetters(n, name)) {
            status = s;
            return true;
        }
    }
    return false;
}

nlohmann::ordered_json ParametersJson(std::span<const Parameter> parameters) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const Parameter& p : parameters)
        out.push_back({{"name", p.name}, {"value", ValueJson<nlohmann::ordered_json>(p)}});
    return out;
}

LocalAnalytics::Config LocalAnalytics::Config::FromSettings(const engine::Settings& settings,
                                                            const std::string& dataDir, engine::Log& log) {
    Config c;
    const std::string file = settings.GetString("analytics.file", kFileName);
    c.filePath = file.empty() ? std::string() : dataDir + "/" + file;
    c.dependencyDelay = settings.GetNumber("analytics.dependencyDelay", c.dependencyDelay);
    const std::string status = settings.GetString("analytics.dependencyStatus", "Available");
    if (!ParseDependencyStatus(status, c.dependencyStatus)) {
        log.Warning("analytics: unknown dependency status '" + status + "'; the check will fail with " +
                    std::string(DependencyStatusName(DependencyStatus::UnavailableOther)));
        c.dependencyStatus = DependencyStatus::UnavailableOther;
    }
    const int maxEvents = settings.GetInt("analytics.maxEvents", static_cast<int>(kMaxEvents));
    c.maxEvents = maxEvents > 0 ? static_cast<std::size_t>(maxEvents) : 1;
    return c;
}

LocalAnalytics::LocalAnalytics(engine::Engine& engine, Deliveries& deliveries, Config config)
    : engine_(engine),
      deliveries_(deliveries),
      config_(std::move(config)),
      file_(config_.filePath, engine.log, "analytics") {
    if (config_.maxEvents == 0) config_.maxEvents = 1;
}

void LocalAnalytics::CheckDependencies(std::function<void(DependencyStatus)> done) {
    const DependencyStatus answer = config_.dependencyStatus;
    checking_ = true;
    deliveries_.After(config_.dependencyDelay,
                      [this, alive = std::weak_ptr<bool>(alive_), answer, done = std::move(done)] {
                          if (alive.expired()) return;
                          status_ = answer;
                          checking_ = false;
                          if (done) done(answer);
                      });
}

void LocalAnalytics::SetUserId(std::string userId) {
    userId_ = std::move(userId);
}

void LocalAnalytics::LogEvent(std::string_view name, std::span<const Parameter> parameters) {
    if (status_ && *status_ != DependencyStatus::Available) {
        if (dropped_++ == 0)
            engine_.log.Warning("analytics: the SDK is unavailable (" +
                                std::string(DependencyStatusName(*status_)) + "); events are dropped");
        return;
    }
    Event event;
    event.name = std::string(name);
    event.parameters.assign(parameters.begin(), parameters.end());
    event.frame = engine_.time.frameCount;
    event.time = engine_.time.unscaledTime;

    nlohmann::ordered_json line;
    line["event"] = event.name;
    line["parameters"] = ParametersJson(event.parameters);
    line["userId"] = userId_;
    line["frame"] = event.frame;
    line["time"] = event.time;
    file_.Append(line);

    if (events_.size() >= config_.maxEvents) {
        events_.pop_front();
        ++forgotten_;
    }
    events_.push_back(std::move(event));
}

nlohmann::json LocalAnalytics::ToJson() const {
    nlohmann::json out = nlohmann::json::object();
    out["userId"] = userId_;
    // The latest answer; "checking" while the first is on its way, "unchecked" before any check.
    out["dependencyStatus"] = status_     ? std::string(DependencyStatusName(*status_))
                              : checking_ ? std::string("checking")
                                          : std::string("unchecked");
    nlohmann::json events = nlohmann::json::array();
    for (const Event& e : events_) {
        // An array of {name, value} objects: the dump's objects sort their keys, arrays keep order.
        nlohmann::json parameters = nlohmann::json::array();
        for (const Parameter& p : e.parameters)
            parameters.push_back({{"name", p.name}, {"value", ValueJson<nlohmann::json>(p)}});
        events.push_back(
            {{"name", e.name}, {"parameters", std::move(parameters)}, {"frame", e.frame}, {"time", e.time}});
    }
    out["events"] = std::move(events);
    out["forgotten"] = forgotten_;
    out["dropped"] = dropped_;
    out["file"] = config_.filePath;
    out["fileFailed"] = file_.failed();
    return out;
}

}  // namespace sdk
