/*
 * Keeps logged events in a ring of reused slots and, when a file path is configured, writes each
 * one as a JSON line. CheckDependencies hands its answer to the delivery queue; LogEvent accepts
 * events until that answer arrives and refuses them once it is anything but Available. An accepted
 * event is copied into the next slot first, and WriteLine then builds the line from that slot.
 * Events and ToJson read the slots back, using each parameter's kind to pick the field that holds
 * its value. The user id is not part of a slot: a line carries the id set at that moment, the dump
 * only the latest.
 */
#include "sdk/analytics/LocalAnalytics.h"

#include <algorithm>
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
    // The casts matter: std::tolower is undefined for negative values other than EOF, which a
    // plain char holds for bytes above 127 where char is signed.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The alternatives of Parameter::value, by index.
constexpr std::size_t kInteger = 1;
// These must follow the order of the variant in Parameter: text 0, whole number 1, double 2.
// Reordering the variant would still compile but make slots read the wrong field. Text has no
// constant because it is the fallback wherever kind is tested.
constexpr std::size_t kNumber = 2;

// The JSON type is a template parameter because ParametersJson needs the ordered kind and ToJson
// the plain one.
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

// The fallback after the loop covers a value outside the enum, so the caller gets a valid name in
// every case.
std::string_view DependencyStatusName(DependencyStatus status) {
    for (const auto& [s, name] : kStatusNames)
        if (s == status) return name;
    return "UnavailableOther";
}

// On no match `status` is left as it was, so a caller that wants a fallback has to set it itself,
// as FromSettings does.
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
    // With dataDir "data" and no setting the path is "data/analytics.jsonl"; an empty name gives
    // an empty path, not "data/".
    c.filePath = file.empty() ? std::string() : dataDir + "/" + file;
    c.dependencyDelay = settings.GetNumber("analytics.dependencyDelay", c.dependencyDelay);
    const std::string status = settings.GetString("analytics.dependencyStatus", "Available");
    if (!ParseDependencyStatus(status, c.dependencyStatus)) {
        log.Warning("analytics: unknown dependency status '" + status + "'; the check will fail with " +
                    std::string(DependencyStatusName(DependencyStatus::UnavailableOther)));
        c.dependencyStatus = DependencyStatus::UnavailableOther;
    }
    const int maxEvents = settings.GetInt("analytics.maxEvents", static_cast<int>(kMaxEvents));
    // Tested before the cast because a negative number would turn into a huge size: -1 and 0 both
    // give 1, 200 gives 200.
    c.maxEvents = maxEvents > 0 ? static_cast<std::size_t>(maxEvents) : 1;
    return c;
}

LocalAnalytics::LocalAnalytics(engine::Engine& engine, Deliveries& deliveries, Config config)
    : engine_(engine),
      deliveries_(deliveries),
      config_(std::move(config)),
      file_(config_.filePath, engine.log, "analytics") {
    // A Config can also be filled in by hand without FromSettings, so zero is ruled out here too,
    // before the ring is prepared.
    if (config_.maxEvents == 0) config_.maxEvents = 1;
    userId_.reserve(kTextRoom * 2);  // a custom user id is 32 hex digits
    // Slots for the default count are made now; a larger maxEvents grows the ring as events come.
    events_.Prepare(std::min(config_.maxEvents, kMaxEvents), config_.maxEvents);
    for (EventSlot& e : events_.slots()) {
        e.name.reserve(kTextRoom);
        // Resized rather than reserved, so that the parameter slots exist and their texts can be
        // given room below. `used` stays 0, so none of them counts as data.
        e.parameters.resize(kParameterRoom);
        for (ParameterSlot& p : e.parameters) {
            p.name.reserve(kTextRoom);
            p.text.reserve(kTextRoom);
        }
    }
}

// Starts as text and is overwritten for the two numeric kinds. The order matters because a reused
// slot keeps old text: one that held "Fish" and now holds the integer 7 first yields "Fish", then
// 7.
Parameter LocalAnalytics::ToParameter(const ParameterSlot& slot) {
    Parameter p{slot.name, slot.text};
    if (slot.kind == kInteger) p.value = slot.integer;
    if (slot.kind == kNumber) p.value = slot.number;
    return p;
}

std::vector<Event> LocalAnalytics::Events() const {
    std::vector<Event> out;
    out.reserve(events_.size());
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const EventSlot& slot = events_[i];
        Event e;
        e.name = slot.name;
        // Stops at `used`, not at the vector's size: entries past it are empty or left over from
        // an earlier event in the same slot.
        for (std::size_t k = 0; k < slot.used; ++k) e.parameters.push_back(ToParameter(slot.parameters[k]));
        e.frame = slot.frame;
        e.time = slot.time;
        out.push_back(std::move(e));
    }
    return out;
}

void LocalAnalytics::CheckDependencies(std::function<void(DependencyStatus)> done) {
    const DependencyStatus answer = config_.dependencyStatus;
    // status_ is not reset, so during a repeated check the previous answer still decides whether
    // LogEvent takes events.
    checking_ = true;
    deliveries_.After(config_.dependencyDelay,
                      [this, alive = std::weak_ptr<bool>(alive_), answer, done = std::move(done)] {
                          // Must come before any member is touched, since `this` may already be
                          // gone when the delivery runs.
                          if (alive.expired()) return;
                          // Both members are set before `done` is called, so a callback that logs
                          // events or reads Status() already works with the new answer.
                          status_ = answer;
                          checking_ = false;
                          if (done) done(answer);
                      });
}

void LocalAnalytics::SetUserId(std::string_view userId) {
    userId_.assign(userId);  // into the room made with the SDK
}

void LocalAnalytics::LogEvent(std::string_view name, std::span<const Parameter> parameters) {
    // An empty status_ means no answer yet, and such events go through.
    if (status_ && *status_ != DependencyStatus::Available) {
        // The post-increment warns on the first refusal only, while the count goes on for the
        // dump. It is not reset by a later check, so a second failure stays silent if events were
        // dropped before.
        if (dropped_++ == 0)
            engine_.log.Warning("analytics: the SDK is unavailable (" +
                                std::string(DependencyStatusName(*status_)) + "); events are dropped");
        return;
    }
    // The slot may still hold an older event, so everything below overwrites it in place;
    // assigning into the existing strings reuses their room.
    EventSlot& event = events_.Next();
    event.name.assign(name);
    // Grows only. An event with 8 parameters takes a slot from 6 entries to 8; a later one with 2
    // leaves the 8 and sets `used` to 2.
    if (event.parameters.size() < parameters.size()) event.parameters.resize(parameters.size());
    event.used = parameters.size();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const Parameter& from = parameters[i];
        ParameterSlot& to = event.parameters[i];
        to.name.assign(from.name);
        // Exactly one of the three get_if tests below matches. The other two fields keep stale
        // values, which is harmless only as long as readers go by `kind`.
        to.kind = from.value.index();
        if (const auto* text = std::get_if<std::string>(&from.value)) to.text.assign(*text);
        if (const auto* integer = std::get_if<std::int64_t>(&from.value)) to.integer = *integer;
        if (const auto* number = std::get_if<double>(&from.value)) to.number = *number;
    }
    event.frame = engine_.time.frameCount;
    event.time = engine_.time.unscaledTime;
    // Comes last because the line is built from the slot, including the frame and time just set.
    WriteLine(event);
}

// {"event":..,"parameters":[{"name":..,"value":..},..],"userId":..,"frame":..,"time":..}: the line
// ParametersJson and an ordered_json object of these members would dump, built without either.
void LocalAnalytics::WriteLine(const EventSlot& event) {
    // Without a file to write to, the event is still kept in its slot.
    if (!file_.writing()) return;
    file_.StartLine();
    file_.Raw("{\"event\":");
    file_.Text(event.name);
    file_.Raw(",\"parameters\":[");
    for (std::size_t i = 0; i < event.used; ++i) {
        const ParameterSlot& p = event.parameters[i];
        // The comma goes in front of every parameter but the first, so an event without parameters
        // gives a plain [].
        file_.Raw(i == 0 ? "{\"name\":" : ",{\"name\":");
        file_.Text(p.name);
        file_.Raw(",\"value\":");
        if (p.kind == kInteger)
            file_.Integer(p.integer);
        else if (p.kind == kNumber)
            file_.Number(p.number);
        else
            file_.Text(p.text);
        file_.Raw("}");
    }
    file_.Raw("],\"userId\":");
    file_.Text(userId_);
    file_.Raw(",\"frame\":");
    file_.Integer(event.frame);
    file_.Raw(",\"time\":");
    file_.Number(event.time);
    file_.Raw("}");
    file_.FinishLine();
}

// Builds the dump from copies, so unlike logging it allocates freely. Non-finite doubles come out
// as null through ValueJson.
nlohmann::json LocalAnalytics::ToJson() const {
    nlohmann::json out = nlohmann::json::object();
    out["userId"] = userId_;
    // The latest answer; "checking" while the first is on its way, "unchecked" before any check.
    out["dependencyStatus"] = status_     ? std::string(DependencyStatusName(*status_))
                              : checking_ ? std::string("checking")
                                          : std::string("unchecked");
    nlohmann::json events = nlohmann::json::array();
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const EventSlot& e = events_[i];
        // An array of {name, value} objects: the dump's objects sort their keys, arrays keep order.
        nlohmann::json parameters = nlohmann::json::array();
        for (std::size_t k = 0; k < e.used; ++k)
            parameters.push_back({{"name", e.parameters[k].name},
                                  {"value", ValueJson<nlohmann::json>(ToParameter(e.parameters[k]))}});
        events.push_back(
            {{"name", e.name}, {"parameters", std::move(parameters)}, {"frame", e.frame}, {"time", e.time}});
    }
    out["events"] = std::move(events);
    out["forgotten"] = events_.forgotten();
    out["dropped"] = dropped_;
    out["file"] = config_.filePath;
    out["fileFailed"] = file_.failed();
    return out;
}

}  // namespace sdk
