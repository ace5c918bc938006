#include "engine/platform/EventPump.h"
#include "engine/platform/Platform.h"

#include <SDL.h>

#include <array>
#include <string_view>

#include "engine/platform/Key.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

Key FromDeviceKey(SDL_Keycode code) {
    // The device's codes for printable keys are their characters, as ours are.
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(code);
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(code);
    switch (code) {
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
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    return Key::Other;
}

}  // namespace

Key KeyFromName(std::string_view name) {
    // SDL wants a terminated string; key names are short, and a longer one is no key.
    std::array<char, 64> buffer{};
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
    started_ = true;
    return true;
}

bool EventPump::Pump(ui::EventSystem& events, render::Renderer* renderer, Platform* platform) {
    SDL_Event ev;
    bool open = true;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && renderer) renderer->OnWindowResized();
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && platform)
                    platform->SetApplicationFocus(true);
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && platform)
                    platform->SetApplicationFocus(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (platform) platform->SetApplicationFocus(true);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                if (platform) platform->SetApplicationFocus(false);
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
                if ((ev.motion.state & SDL_BUTTON_LMASK) && renderer)
                    events.QueuePointer(ui::PointerAction::Move,
                                        renderer->WindowToReference(ev.motion.x, ev.motion.y));
                break;
            case SDL_KEYDOWN:
                if (!ev.key.repeat) {
                    const Key key = FromDeviceKey(ev.key.keysym.sym);
                    if (key != Key::Unknown) events.QueueKey(key);
                }
                break;
            default:
                break;
        }
    }
    return open;
}

void EventPump::Sleep(double seconds) {
    if (seconds > 0.0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

std::string EventPump::LastError() {
    return SDL_GetError();
}

std::string UserDataDir(const char* org, const char* app, const std::string& fallback) {
    char* path = SDL_GetPrefPath(org, app);
    if (!path) return fallback;
    std::string out = path;
    SDL_free(path);
    while (!out.empty() && out.back() == '/') out.pop_back();
    return out;
}

}  // namespace engine
