#pragma once
// The device layer under the frame loop: starts and stops the platform library, moves its input
// events (mouse as a finger, keys, the window closing or resizing) into the engine, and paces
// frames. The app drives it; nothing above the engine sees the platform library's types.

#include <string>

namespace engine {

class Platform;
namespace render {
class Renderer;
}
namespace ui {
class EventSystem;
}

class EventPump {
public:
    EventPump() = default;
    /// Stops the platform library when Start succeeded.
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    /// Starts the platform library: events only when headless; video, audio and events with a
    /// window. False, with `error` saying why, on failure. Call once.
    bool Start(bool headless, std::string& error);

    /// Moves every pending device event into `events` (pointer positions through `renderer`'s
    /// window mapping; a resize goes to `renderer`). Without a renderer, pointer events are
    /// dropped. False once the window was asked to close.
    bool Pump(ui::EventSystem& events, render::Renderer* renderer);
    /// Where the application's focus goes whenever the pump sees it change (paused() turning on or
    /// off): the platform tells its focus listeners, such as a playing clip. Null: nowhere.
    void SetPlatform(Platform* platform) { platform_ = platform; }

    /// Waits up to `timeoutSeconds` for a device event, then moves it and every other pending one
    /// as Pump does. What a paused loop calls instead of spinning. False once asked to close.
    bool Wait(ui::EventSystem& events, render::Renderer* renderer, double timeoutSeconds);

    /// The application's life on the device: focus of its window, and the phone sending it to the
    /// background and back.
    enum class Lifecycle { FocusLost, FocusGained, WillEnterBackground, DidEnterForeground };
    /// Posts a lifecycle event to the device's queue, as the device would; the next Pump or Wait
    /// takes it. For scripts and tests (headless has no window to lose focus).
    void Inject(Lifecycle event);
    bool focused() const { return focused_; }
    bool inBackground() const { return background_; }
    /// Without focus or in the background, the game must not advance.
    bool paused() const { return !focused_ || background_; }

    /// Sleeps the calling thread for `seconds` (nothing for zero or less).
    static void Sleep(double seconds);
    /// The platform library's last error message (for a failed window or renderer).
    static std::string LastError();

private:
    bool Handle(const void* deviceEvent, ui::EventSystem& events, render::Renderer* renderer);
    bool HandleEvent(const void* deviceEvent, ui::EventSystem& events, render::Renderer* renderer);

    Platform* platform_ = nullptr;
    bool started_ = false;
    bool focused_ = true;
    bool background_ = false;
};

/// The per-user folder for saves (`~/.local/share/<org>/<app>` on Linux), without a trailing
/// slash; `fallback` when the platform gives none.
std::string UserDataDir(const char* org, const char* app, const std::string& fallback);

}  // namespace engine
