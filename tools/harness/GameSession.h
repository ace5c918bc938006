#pragma once
// The headless game in this process, built as the app builds it, for the long-running checks (the
// soak bot, the rewarded-video trials). A harness drives it the way a person does: pointer events at
// screen points or at the centre of UI objects, and the operations a button is bound to.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
namespace sdk {
struct Services;
}

namespace harness {

class GameSession {
public:
    struct Config {
        std::uint64_t seed = 1;
        std::string dataDir;  ///< made when missing; a new folder is a fresh installation
        std::vector<std::pair<std::string, std::string>> sets;  ///< settings overrides, as --set
        bool dev = false;
        bool echoLog = false;  ///< warnings and errors to standard error as they happen
    };

    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Builds the engine, the device services and the game scene. False with the reason in `error`.
    bool Start(const Config& config, std::string& error);

    engine::Engine& engine() { return *engine_; }
    /// One headless frame of 1/60 s.
    void Frame();

    /// The first object named `name` that carries a rect transform, active ones first; nullptr when
    /// there is none (or, with `requireActive`, no active one).
    const engine::GameObject* UiObject(std::string_view name, bool requireActive) const;
    bool IsActive(std::string_view name) const { return UiObject(name, true) != nullptr; }
    /// True when the first object named `name` (UI or not) is active in the hierarchy.
    bool ObjectActive(std::string_view name) const;
    /// Pointer events in reference screen units, delivered at once as the app's script runner does.
    void Down(float x, float y);
    void Move(float x, float y);
    void Up(float x, float y);
    /// Down and up at the centre of the active UI object `name`; false when none is active.
    bool Tap(std::string_view name);
    /// The active UI objects named `name` (a list's entries share one), in scene order.
    int ActiveCount(std::string_view name) const;
    /// Down and up at the centre of the `index`th active UI object named `name`; false when there is
    /// no such one.
    bool TapNth(std::string_view name, int index);
    /// The centre of UI object `name` (active or not); false when there is none.
    bool Centre(std::string_view name, float& x, float& y) const;
    /// A scene-bound operation, as a button bound to it calls it; false when none is registered.
    bool Call(std::string_view operation, std::optional<int> arg = std::nullopt);

private:
    bool TapAt(const engine::GameObject* obj);

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<sdk::Services> sdk_;  ///< let go before the engine
};

/// Resident memory of this process in bytes (0 when /proc cannot tell).
std::int64_t ResidentBytes();

}  // namespace harness
