#pragma once
// The analytics SDK as the game's reporter calls it: a dependency check that completes later with a
// status, the user id, and events by name with parameters kept in the order given. The predefined
// names are ours, spelled the way analytics SDKs spell theirs.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sdk {

/// The dependency check's answer. Only Available means the SDK can be used.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};
/// "Available", "UnavailableMissing", ...
std::string_view DependencyStatusName(DependencyStatus status);
/// The status named `name` (as DependencyStatusName spells it, case ignored); false if none.
bool ParseDependencyStatus(std::string_view name, DependencyStatus& status);

/// One event parameter: text, a whole number or a double.
struct Parameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;
};

/// One logged event, as kept for the state dump.
struct Event {
    std::string name;
    std::vector<Parameter> parameters;  ///< in the order they were given
    std::int64_t frame = 0;             ///< the engine's frame count when it was logged
    double time = 0.0;                  ///< unscaled seconds since start when it was logged
};

class Analytics {
public:
    static constexpr const char* kEventAppOpen = "app_open";
    static constexpr const char* kEventLevelStart = "level_start";
    static constexpr const char* kEventLevelEnd = "level_end";
    static constexpr const char* kParameterLevelName = "level_name";

    virtual ~Analytics() = default;

    /// Starts the dependency check; `done` runs later, on the main thread between frames.
    virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
    /// The user id later events are reported under.
    virtual void SetUserId(std::string_view userId) = 0;
    /// Logs `name` with `parameters` in their order.
    virtual void LogEvent(std::string_view name, std::span<const Parameter> parameters) = 0;

    void LogEvent(std::string_view name, std::initializer_list<Parameter> parameters) {
        LogEvent(name, std::span<const Parameter>(parameters.begin(), parameters.size()));
    }
    void LogEvent(std::string_view name) { LogEvent(name, std::span<const Parameter>()); }
    void LogEvent(std::string_view name, std::string_view parameter, std::string value) {
        LogEvent(name, {Parameter{std::string(parameter), std::move(value)}});
    }

    /// What the SDK holds, for the state dump.
    virtual nlohmann::json ToJson() const = 0;
};

/// [{"name": "Fish", "value": "Stage 007"}, ...]: an array, so the order survives.
nlohmann::ordered_json ParametersJson(std::span<const Parameter> parameters);

}  // namespace sdk
