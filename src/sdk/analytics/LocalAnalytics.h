#pragma once
// The stand-in analytics SDK: the dependency check answers after a set delay with a set status;
// events go to a JSON Lines file in the data folder and stay in memory (the last kMaxEvents by
// default) for the state dump. Like the real kind it takes events before the check has answered (it
// queues them there) and drops them, with one warning, once the check has failed.
//
// The events kept are slots made with the SDK (maxEvents of them, with room for kParameterRoom
// parameters and short texts), reused oldest first, and each line of the file is built in place:
// an event logged during play takes nothing from the heap.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/analytics/Analytics.h"
#include "sdk/core/JsonLinesFile.h"
#include "sdk/core/SlotRing.h"

namespace engine {
class Engine;
class Settings;
}  // namespace engine

namespace sdk {

class Deliveries;

class LocalAnalytics final : public Analytics {
public:
    static constexpr std::size_t kMaxEvents = 1000;
    static constexpr const char* kFileName = "analytics.jsonl";
    /// Parameters an event slot has room for before it grows (the ad impression has six).
    static constexpr std::size_t kParameterRoom = 6;
    /// Bytes of a name or a text value a slot has room for before it grows.
    static constexpr std::size_t kTextRoom = 32;

    struct Config {
        std::string filePath;  ///< empty: events are kept in memory only
        double dependencyDelay = 0.5;
        DependencyStatus dependencyStatus = DependencyStatus::Available;
        std::size_t maxEvents = kMaxEvents;

        /// From "analytics.file" (a name in `dataDir`; "" for none), "analytics.dependencyDelay"
        /// (seconds), "analytics.dependencyStatus" (a status name; an unknown one is logged and
        /// taken as UnavailableOther) and "analytics.maxEvents".
        static Config FromSettings(const engine::Settings& settings, const std::string& dataDir,
                                   engine::Log& log);
    };

    LocalAnalytics(engine::Engine& engine, Deliveries& deliveries, Config config);

    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    void SetUserId(std::string_view userId) override;
    using Analytics::LogEvent;
    void LogEvent(std::string_view name, std::span<const Parameter> parameters) override;
    nlohmann::json ToJson() const override;

    /// The events kept, oldest first (a copy).
    std::vector<Event> Events() const;
    const std::string& UserId() const { return userId_; }
    /// The check's answer once it has been delivered.
    std::optional<DependencyStatus> Status() const { return status_; }

private:
    engine::Engine& engine_;
    Deliveries& deliveries_;
    Config config_;
    JsonLinesFile file_;
    std::string userId_;
    std::optional<DependencyStatus> status_;
    bool checking_ = false;  ///< a check was started and has not answered yet
    /// Answers still queued when this goes hold only a weak view of it, and are then skipped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    /// A kept parameter; its texts keep their room when the slot is reused, whatever its kind.
    struct ParameterSlot {
        std::string name;
        std::size_t kind = 0;  ///< the index the value had in Parameter::value
        std::string text;
        std::int64_t integer = 0;
        double number = 0.0;
    };
    struct EventSlot {
        std::string name;
        std::vector<ParameterSlot> parameters;  ///< grown, never shrunk; `used` of them hold this event's
        std::size_t used = 0;
        std::int64_t frame = 0;
        double time = 0.0;
    };
    static Parameter ToParameter(const ParameterSlot& slot);
    void WriteLine(const EventSlot& event);

    SlotRing<EventSlot> events_;  ///< maxEvents slots; the ones pushed out are still in the file
    std::size_t dropped_ = 0;     ///< events refused after a failed check
};

}  // namespace sdk
