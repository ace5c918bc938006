/*
 * Drains SDL's event queue and turns the events it knows into pointer actions, key presses,
 * renderer resizes or changes to the focus and background flags. Pump and Wait pass events to
 * Handle, which wraps HandleEvent to spot a flip of paused() and report it to the platform.
 * Injected lifecycle events go through the same queue, so they reach the flags in order with the
 * device's own. Until Start succeeds, Inject does nothing and Wait returns at once.
 */
#include "engine/platform/EventPump.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/platform/Key.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

Key FromDeviceKey(SDL_Keycode code) {
    // The device's codes for printable keys are their characters, as ours are.
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(code);
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(code);
    switch (code) {
        // Kept apart from the Other fallback: KeyFromName reports a bad name this way, and
        // HandleEvent drops such a press.
        case SDLK_UNKNOWN:
            return Key::Unknown;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            break;
    }
    // SDL numbers F1 to F12 in a row, as Key does: SDLK_F3 is 2 past SDLK_F1, giving 0x110 + 2 =
    // Key::F3.
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    return Key::Other;
}

}  // namespace

Key KeyFromName(std::string_view name) {
    // SDL wants a terminated string; key names are short, and a longer one is no key.
    std::array<char, 64> buffer{};
    // At most 63 characters are copied, so the zero-filled buffer keeps its terminator.
    if (name.empty() || name.size() >= buffer.size()) return Key::Unknown;
    name.copy(buffer.data(), name.size());
    return FromDeviceKey(SDL_GetKeyFromName(buffer.data()));
}

EventPump::~EventPump() {
    if (started_) SDL_Quit();
}

bool EventPump::Start(bool headless, std::string& error) {
    const Uint32 flags = headless ? SDL_INIT_EVENTS : (SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS);
    if (SDL_Init(flags) != 0) {
        error = std::string("cannot start SDL: ") + SDL_GetError();
        return false;
    }
    // Set on success alone: the destructor must not shut down a library that never started.
    started_ = true;
    return true;
}

namespace {
// Our own code for injected lifecycle events, carried in a user event (SDL_RegisterEvents).
Uint32 gLifecycleEventType = 0;
}  // namespace

void EventPump::Inject(Lifecycle event) {
    if (!started_) return;
    // The number is registered on first use and then shared by every pump in the process.
    if (gLifecycleEventType == 0) gLifecycleEventType = SDL_RegisterEvents(1);
    // SDL returns this value when it has no event numbers left; it stays stored, so later calls
    // give up here too.
    if (gLifecycleEventType == static_cast<Uint32>(-1)) return;
    SDL_Event ev{};
    ev.type = gLifecycleEventType;
    ev.user.code = static_cast<Sint32>(event);
    SDL_PushEvent(&ev);
}

bool EventPump::Handle(const void* deviceEvent, ui::EventSystem& events, render::Renderer* renderer) {
    // Two flags feed paused(), so the combined state is compared. Losing focus and then entering
    // the background tells the platform once; regaining focus while still in the background tells
    // it nothing.
    const bool wasPaused = paused();
    const bool open = HandleEvent(deviceEvent, events, renderer);
    if (platform_ && paused() != wasPaused) platform_->SetApplicationFocus(!paused());
    return open;
}

bool EventPump::HandleEvent(const void* deviceEvent, ui::EventSystem& events, render::Renderer* renderer) {
    const SDL_Event& ev = *static_cast<const SDL_Event*>(deviceEvent);
    // The number is known only at run time, so it cannot be a case label below. Zero means nothing
    // was registered yet.
    if (gLifecycleEventType != 0 && ev.type == gLifecycleEventType) {
        switch (static_cast<Lifecycle>(ev.user.code)) {
            case Lifecycle::FocusLost:
                focused_ = false;
                break;
            case Lifecycle::FocusGained:
                focused_ = true;
                break;
            case Lifecycle::WillEnterBackground:
                background_ = true;
                break;
            case Lifecycle::DidEnterForeground:
                background_ = false;
                break;
        }
        return true;
    }
    switch (ev.type) {
        case SDL_QUIT:
            return false;
        // A phone: the app stops before it goes to the background, and starts again once it is
        // in front (not on "will enter foreground": the screen may still be locked).
        case SDL_APP_WILLENTERBACKGROUND:
        // Either event sets the flag; the second of the pair changes nothing and causes no second
        // notice.
        case SDL_APP_DIDENTERBACKGROUND:
            background_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && renderer) renderer->OnWindowResized();
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
            break;
        // The mouse acts as a finger.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button == SDL_BUTTON_LEFT && renderer)
                events.QueuePointer(
                    ev.type == SDL_MOUSEBUTTONDOWN ? ui::PointerAction::Down : ui::PointerAction::Up,
                    renderer->WindowToReference(ev.button.x, ev.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Movement without the left button held is dropped, since a finger cannot hover.
            if ((ev.motion.state & SDL_BUTTON_LMASK) && renderer)
                events.QueuePointer(ui::PointerAction::Move,
                                    renderer->WindowToReference(ev.motion.x, ev.motion.y));
            break;
        case SDL_KEYDOWN:
            // A held key counts as one press: the system's auto-repeats are skipped.
            if (!ev.key.repeat) {
                const Key key = FromDeviceKey(ev.key.keysym.sym);
                if (key != Key::Unknown) events.QueueKey(key);
            }
            break;
        default:
            break;
    }
    return true;
}

bool EventPump::Pump(ui::EventSystem& events, render::Renderer* renderer) {
    SDL_Event ev;
    // Once false it stays false, yet Handle stands before the && and so still runs for events
    // queued after the quit.
    bool open = true;
    while (SDL_PollEvent(&ev)) open = Handle(&ev, events, renderer) && open;
    return open;
}

bool EventPump::Wait(ui::EventSystem& events, render::Renderer* renderer, double timeoutSeconds) {
    if (!started_) return true;
    SDL_Event ev;
    // Adding 1 rounds up, so a short wait does not become a busy poll: 0.0005 s gives 0 + 1 = 1
    // ms. The one-hour cap keeps the product within an int.
    const int ms =
        timeoutSeconds <= 0.0 ? 0 : static_cast<int>(std::min(timeoutSeconds, 3600.0) * 1000.0) + 1;
    bool open = true;
    if (SDL_WaitEventTimeout(&ev, ms) == 1) open = Handle(&ev, events, renderer);
    // Pump comes first so the rest of the queue is drained even when the first event asked to
    // close.
    return Pump(events, renderer) && open;
}

void EventPump::Sleep(double seconds) {
    // Fractions of a millisecond are cut off: 0.0167 s sleeps 16 ms.
    if (seconds > 0.0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

std::string EventPump::LastError() {
    return SDL_GetError();
}

std::string UserDataDir(const char* org, const char* app, const std::string& fallback) {
    // SDL allocates this string, so it is copied and then released with SDL_free.
    char* path = SDL_GetPrefPath(org, app);
    if (!path) return fallback;
    std::string out = path;
    SDL_free(path);
    while (!out.empty() && out.back() == '/') out.pop_back();
    return out;
}

}  // namespace engine
