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
    /// dropped. The window gaining or losing focus (a phone app coming to the front or going to the
    /// background) goes to `platform` when one is given. False once the window was asked to close.
    bool Pump(ui::EventSystem& events, render::Renderer* renderer, Platform* platform = nullptr);

    /// Sleeps the calling thread for `seconds` (nothing for zero or less).
    static void Sleep(double seconds);
    /// The platform library's last error message (for a failed window or renderer).
    static std::string LastError();

private:
    bool started_ = false;
};

/// The per-user folder for saves (`~/.local/share/<org>/<app>` on Linux), without a trailing
/// slash; `fallback` when the platform gives none.
std::string UserDataDir(const char* org, const char* app, const std::string& fallback);

}  // namespace engine
