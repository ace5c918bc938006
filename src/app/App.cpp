#include "app/App.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/StateDump.h"
#include "app/StateQuery.h"
#include "engine/core/Engine.h"
#include "engine/platform/EventPump.h"
#include "engine/platform/Key.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "game/core/FishData.h"
#include "game/core/GoogleSheetManager.h"
#include "scenes/GameScene.h"
#include "scenes/SplashScene.h"
#include "sdk/Services.h"

namespace app {

namespace {

std::atomic<bool> gInterrupted{false};
void OnInterrupt(int) {
    gInterrupted = true;
}

constexpr double kHeadlessFrame = 1.0 / 60.0;

bool IsDecimalInteger(const std::string& s, int& out) {
    if (s.empty()) return false;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    try {
        const long long v = std::stoll(s);
        if (v < INT32_MIN || v > INT32_MAX) return false;
        out = static_cast<int>(v);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

std::string AssetDir() {
    if (const char* env = std::getenv("SALTLINE_ASSETS"); env && *env) return env;
    return SALTLINE_ASSET_DIR;
}

std::unique_ptr<sdk::Services> StartDeviceServices(engine::Engine& e, const std::string& dataDir,
                                                   bool headless) {
    e.prefs.Open(dataDir + "/prefs.db", e.log);
    e.platform.Init(dataDir, headless, e.log);
    e.platform.SetPackageId(e.settings.GetString("platform.packageId", e.platform.PackageId()));
    // A desktop has no advertising ids, so the request is refused at once; a test gives one with
    // --set platform.advertisingId=ID (and platform.trackingEnabled=false to refuse tracking).
    const std::string advertisingId = e.settings.GetString("platform.advertisingId");
    if (advertisingId.empty())
        e.platform.SetAdvertisingIdAnswer(engine::AdvertisingIdAnswer::Refused);
    else
        e.platform.SetAdvertisingIdAnswer(
            engine::AdvertisingIdAnswer::Given,
            {advertisingId, !e.settings.GetBool("platform.trackingEnabled", true)});
    e.audio.Init(headless, e.log);
    e.web.Init(e.log);
    return std::make_unique<sdk::Services>(e, dataDir);
}

App::App(Options options) : options_(std::move(options)), pump_(std::make_unique<engine::EventPump>()) {}

App::~App() {
    if (engine_) engine_->prepareTextures = nullptr;
    renderer_.reset();
    sdk_.reset();  // its deliveries are one of the engine's frame systems
    engine_.reset();
    pump_.reset();  // last: the device layer outlives everything that drew or played through it
}

bool App::SetUp() {
    std::string startError;
    if (!pump_->Start(options_.headless, startError)) {
        std::fprintf(stderr, "saltline: %s\n", startError.c_str());
        return false;
    }
    if (!options_.script.empty()) {
        std::string error;
        if (!LoadScript(options_.script, script_, error)) {
            std::fprintf(stderr, "saltline: %s\n", error.c_str());
            return false;
        }
    }
    const std::string dataDir = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
    // The error-code forms only: a symlink loop, a name too long or a folder we may not search
    // would otherwise throw out of start-up.
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::error_code checked;
    if (!std::filesystem::is_directory(dataDir, checked)) {
        std::fprintf(stderr, "saltline: cannot use data folder '%s'%s%s\n", Excerpt(dataDir, 200).c_str(),
                     checked || ec ? ": " : "", (checked ? checked : ec).message().c_str());
        return false;
    }

    const std::uint64_t seed =
        options_.seedGiven ? options_.seed
        : options_.headless
            ? 1
            : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine_ = std::make_unique<engine::Engine>(options_.headless, seed);
    engine::Engine& e = *engine_;
    pump_->SetPlatform(&e.platform);  // focus changes reach the platform's listeners
    e.log.AttachFile(dataDir + "/saltline.log");

    std::string error;
    if (!e.settings.LoadFile(AssetDir() + "/settings.json", &error)) {
        std::fprintf(stderr, "saltline: %s\n", error.c_str());
        return false;
    }
    for (const auto& [key, value] : options_.sets) {
        if (!e.settings.Override(key, value, &error)) {
            std::fprintf(stderr, "saltline: --set %s\n", Excerpt(error, 200).c_str());
            return false;
        }
    }
    double maxScriptSeconds = e.settings.GetNumber("script.maxSeconds", kDefaultMaxScriptSeconds);
    if (!std::isfinite(maxScriptSeconds) || maxScriptSeconds < 0) maxScriptSeconds = kDefaultMaxScriptSeconds;
    const std::string tooLong = CheckScriptBounds(script_, maxScriptSeconds);
    if (!tooLong.empty()) {
        std::fprintf(stderr, "saltline: %s\n", tooLong.c_str());
        return false;
    }

    // The canvas takes the shape of the window or the screenshot from the first frame on.
    e.screen = engine::Screen::ForOutput(options_.width, options_.height);
    // A phone reports its safe area; here the settings stand in for it (the window counts as 1 px/dp).
    e.screen.SetSafeInsetsDp(static_cast<float>(e.settings.GetNumber("screen.safeAreaTopDp", 0.0)),
                             static_cast<float>(e.settings.GetNumber("screen.safeAreaBottomDp", 0.0)),
                             options_.width);
    sdk_ = StartDeviceServices(e, dataDir, options_.headless);
    // A maintainer's edit of the device's store: integers stay integers, anything else is text.
    for (const auto& [key, value] : options_.prefs) {
        int asInt = 0;
        if (IsDecimalInteger(value, asInt))
            e.prefs.SetInt(key, asInt);
        else
            e.prefs.SetString(key, value);
    }

    if (!options_.headless) {
        renderer_ = std::make_unique<engine::render::Renderer>();
        if (!renderer_->InitWindow(options_.width, options_.height, "Saltline")) {
            std::fprintf(stderr, "saltline: cannot open a window: %s (try --headless)\n",
                         engine::EventPump::LastError().c_str());
            return false;
        }
        // A loading scene's textures go up between frames, a few milliseconds a frame, so that its
        // first frame does not upload them all at once.
        e.prepareTextures = [r = renderer_.get()](const engine::Scene& s) {
            return r->PrepareTextures(s, 0.003);
        };
    }
    return true;
}

bool App::EnsureRenderer() {
    if (renderer_) return true;
    renderer_ = std::make_unique<engine::render::Renderer>();
    if (!renderer_->InitHeadless(options_.width, options_.height)) {
        std::fprintf(stderr, "saltline: cannot make an offscreen renderer: %s\n",
                     engine::EventPump::LastError().c_str());
        renderer_.reset();
        return false;
    }
    return true;
}

bool App::WriteDump(const std::string& path) {
    const nlohmann::json state = BuildState(*engine_);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "saltline: cannot write dump '%s'\n", path.c_str());
        return false;
    }
    // Log lines may carry text from outside (a download); never let bad UTF-8 stop the dump.
    out << state.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return static_cast<bool>(out);
}

bool App::WriteShot(const std::string& path) {
    if (!EnsureRenderer() || !engine_->scene()) return false;
    RenderFrame();
    if (!renderer_->SavePNG(path)) {
        std::fprintf(stderr, "saltline: cannot write screenshot '%s': %s\n", path.c_str(),
                     engine::EventPump::LastError().c_str());
        return false;
    }
    return true;
}

bool App::PointerAtObject(const ScriptCommand& c, bool requireActive, float& x, float& y) {
    const engine::Scene* scene = engine_->scene();
    const engine::ui::RectTransform* best = nullptr;
    for (const auto& obj : scene->objects()) {
        if (obj->name != c.name) continue;
        const auto* rt = obj->GetComponent<engine::ui::RectTransform>();
        if (!rt) continue;
        if (obj->activeInHierarchy()) {
            best = rt;
            break;
        }
        if (!requireActive && !best) best = rt;
    }
    if (!best) return false;
    const auto r = best->ScreenRect();
    x = static_cast<float>(r.x + r.w * 0.5 + c.x);
    y = static_cast<float>(r.y + r.h * 0.5 + c.y);
    return true;
}

bool App::RunScriptCommand(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    engine::Engine& e = *engine_;
    auto fail = [&](const std::string& msg) {
        std::fprintf(stderr, "saltline: script line %d: %s\n", c.line, msg.c_str());
        return false;
    };
    switch (c.kind) {
        case Kind::Down:
        case Kind::Move:
        case Kind::Up: {
            float x = static_cast<float>(c.x), y = static_cast<float>(c.y);
            if (c.atObject && !PointerAtObject(c, false, x, y))
                return fail("no UI object named '" + Excerpt(c.name) + "'");
            const auto action = c.kind == Kind::Down   ? engine::ui::PointerAction::Down
                                : c.kind == Kind::Move ? engine::ui::PointerAction::Move
                                                       : engine::ui::PointerAction::Up;
            e.events.QueuePointer(action, {x, y});
            DeliverScriptPointers();
            return true;
        }
        case Kind::Tap: {
            float x = 0, y = 0;
            if (!PointerAtObject(c, true, x, y))
                return fail("no active UI object named '" + Excerpt(c.name) + "' to tap");
            e.events.QueuePointer(engine::ui::PointerAction::Down, {x, y});
            e.events.QueuePointer(engine::ui::PointerAction::Up, {x, y});
            DeliverScriptPointers();
            return true;
        }
        case Kind::Call:
            if (!e.operations.Call(c.name, c.intArg))
                return fail("unknown operation '" + Excerpt(c.name) + "'");
            return true;
        case Kind::Key: {
            const engine::Key key = engine::KeyFromName(c.name);
            if (key == engine::Key::Unknown) return fail("unknown key '" + Excerpt(c.name) + "'");
            e.events.QueueKey(key);
            return true;
        }
        case Kind::Dump:
            return WriteDump(c.name) || fail("dump failed");
        case Kind::Shot:
            return WriteShot(c.name) || fail("screenshot failed");
        case Kind::Expect: {
            const nlohmann::json state = BuildState(e);
            const nlohmann::json* actual = LookupPath(state, c.name);
            const Comparison verdict =
                actual ? Compare(*actual, c.op, c.value, c.valueQuoted) : Comparison::Fails;
            if (verdict == Comparison::KindMismatch) {
                std::string value = Excerpt(c.value);
                if (c.valueQuoted) value = std::string(1, '"').append(value).append(1, '"');
                return fail("expect compares " + std::string(KindName(*actual)) + " (" + Excerpt(c.name) +
                            ") with the text " + value);
            }
            if (verdict != Comparison::Holds) {
                std::fprintf(
                    stderr, "saltline: expect failed (script line %d): %s %s %s, actual %s\n", c.line,
                    Excerpt(c.name).c_str(), c.op.c_str(), Excerpt(c.value).c_str(),
                    actual ? actual->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str()
                           : "(no such value)");
                expectFailed_ = true;
            }
            return true;
        }
        case Kind::Focus:
        case Kind::Background:
            // Through the device's own queue, as the window or the phone would tell it; taken at
            // once, so the next line sees the game paused or running.
            pump_->Inject(c.kind == Kind::Focus ? (c.on ? engine::EventPump::Lifecycle::FocusGained
                                                        : engine::EventPump::Lifecycle::FocusLost)
                                                : (c.on ? engine::EventPump::Lifecycle::WillEnterBackground
                                                        : engine::EventPump::Lifecycle::DidEnterForeground));
            if (!pump_->Pump(e.events, renderer_.get())) quit_ = true;
            UpdatePause();
            return true;
        case Kind::Wait:
        case Kind::Frames:
            return true;  // handled by the loop
    }
    return true;
}

void App::DeliverScriptPointers() {
    // A script's pointer events act at once, between frames, as `call` does: a script can check
    // their effect on the next line.
    engine_->events.DeliverPointers(*engine_->scene());
}

double App::LoopSeconds() const {
    return engine_->time.unscaledTime + pausedSeconds_;
}

void App::UpdatePause() {
    const bool pause = pump_->paused();
    if (pause == paused_) return;
    paused_ = pause;
    engine::Engine& e = *engine_;
    // Real time stops with the game: a real-time wait resumes where it was, not already due.
    e.clock().Hold(pause);
    e.audio.SetPaused(pause);
    e.platform.SetHapticsSilenced(pause);
    if (!pause) resumeFrame_ = true;
    e.log.Info(pause ? "paused: the window lost focus or the app went to the background" : "resumed");
}

void App::RenderFrame() {
    engine::Engine& e = *engine_;
    if (e.assetReleaseRequests() != assetReleasesSeen_) {
        assetReleasesSeen_ = e.assetReleaseRequests();
        renderer_->ReleaseUnused();
    }
    // Objects kept across the last switch (the splash overlay) draw over the active scene.
    const auto& scenes = e.scenes();
    renderer_->Render(*e.scene(), scenes.size() > 1 ? scenes.front().get() : nullptr);
}

void App::AfterFrame(double workSeconds) {
    engine::Engine& e = *engine_;
    const engine::SceneLoadOperation* load = e.sceneLoad();
    if (load && load->state() == engine::SceneLoadOperation::State::Failed && !loadFailed_) {
        std::fprintf(stderr, "saltline: the game scene could not be built (see the log above)\n");
        loadFailed_ = true;
        quit_ = true;
    }
    if (options_.headless || !load || splashFrames_.reported) return;
    SplashFrames& f = splashFrames_;
    ++f.frames;
    f.total += workSeconds;
    if (workSeconds > 1.0 / 60.0) ++f.over;
    if (load->activatedAt < 0.0)
        f.longestLoading = std::max(f.longestLoading, workSeconds);
    else if (f.switchFrame == 0.0)
        f.switchFrame = workSeconds;
    else
        f.longestAfter = std::max(f.longestAfter, workSeconds);
    // Handed over: the switch is done and the overlay gone.
    if (load->isDone() && e.scenes().size() == 1) {
        f.reported = true;
        char line[256];
        std::snprintf(line, sizeof line,
                      "splash: %d frames from the first to the hand-over, mean %.2f ms, %d over 16.7 ms; "
                      "longest while loading %.2f ms, the switch frame %.2f ms, longest after %.2f ms",
                      f.frames, f.total * 1000.0 / std::max(1, f.frames), f.over, f.longestLoading * 1000.0,
                      f.switchFrame * 1000.0, f.longestAfter * 1000.0);
        e.log.Info(line);
    }
}

void App::RunOneFrame(double untilLoopSeconds) {
    engine::Engine& e = *engine_;
    // The device's events first: focus and the background decide whether this turn runs a frame.
    if (!pump_->Pump(e.events, renderer_.get())) quit_ = true;
    UpdatePause();
    if (paused_) {
        if (options_.headless) {
            pausedSeconds_ += kHeadlessFrame;
            return;
        }
        // No frame, no drawing: sleep in the device's event wait until something happens or the
        // script's wait is over.
        const double left =
            untilLoopSeconds < 0.0 ? 1.0 : std::clamp(untilLoopSeconds - LoopSeconds(), 0.0, 1.0);
        const auto before = std::chrono::steady_clock::now();
        if (!pump_->Wait(e.events, renderer_.get(), left)) quit_ = true;
        pausedSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        UpdatePause();
        return;
    }
    if (options_.headless) {
        e.RunFrame(kHeadlessFrame);
        AfterFrame(0.0);
        return;
    }
    const double now = e.clock().Now();
    double real = now - lastClock_;
    lastClock_ = now;
    if (resumeFrame_) {
        // Back from a pause: one ordinary frame, whatever the clock says.
        real = std::min(real, 1.0 / std::max(1, e.time.targetFrameRate));
        resumeFrame_ = false;
    }
    const auto workStart = std::chrono::steady_clock::now();
    e.RunFrame(real);
    RenderFrame();
    AfterFrame(std::chrono::duration<double>(std::chrono::steady_clock::now() - workStart).count());
    renderer_->Present();
    // A window given a new shape lays out on the new canvas from the next frame on.
    const engine::Screen shape = renderer_->letterbox().canvas;
    if (shape.width != e.screen.width || shape.height != e.screen.height) {
        const float top = e.screen.safeTop / e.screen.width, bottom = e.screen.safeBottom / e.screen.width;
        e.screen = shape;
        e.screen.safeTop = top * shape.width;  // the insets keep their size on the screen
        e.screen.safeBottom = bottom * shape.width;
    }
    // Pace to the target frame rate when the display does not (no vsync under a virtual display).
    const double frameBudget = 1.0 / std::max(1, e.time.targetFrameRate);
    const double spent = e.clock().Now() - now;
    if (spent < frameBudget) engine::EventPump::Sleep(frameBudget - spent);
}

int App::Run() {
    if (!SetUp()) return 2;
    if (options_.refreshCatalogue) return RefreshCatalogue();

    engine::Engine& e = *engine_;
    scenes::SceneOptions sceneOptions;
    sceneOptions.assetDir = AssetDir();
    sceneOptions.dev = options_.dev;
    // The game starts on the splash, which loads the game scene behind it.
    scenes::BuildSplashScene(e, sceneOptions);
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    lastClock_ = e.clock().Now();

    // The script first: instant commands run between frames, wait and frames run the game.
    for (size_t pc = 0; pc < script_.size() && !quit_ && !gInterrupted; ++pc) {
        const ScriptCommand& c = script_[pc];
        if (c.kind == ScriptCommand::Kind::Wait) {
            const double end = LoopSeconds() + c.seconds;
            while (LoopSeconds() + 1e-6 < end && !quit_ && !gInterrupted) RunOneFrame(end);
        } else if (c.kind == ScriptCommand::Kind::Frames) {
            for (std::int64_t i = 0; i < c.frames && !quit_ && !gInterrupted; ++i) RunOneFrame();
        } else if (!RunScriptCommand(c)) {
            return 2;
        }
    }

    // Then the run's length: frames, seconds, the end of the script, or until stopped.
    if (options_.frames) {
        for (std::int64_t i = 0; i < *options_.frames && !quit_ && !gInterrupted; ++i) RunOneFrame();
    } else if (options_.seconds) {
        const double end = LoopSeconds() + *options_.seconds;
        while (LoopSeconds() + 1e-6 < end && !quit_ && !gInterrupted) RunOneFrame(end);
    } else if (options_.script.empty()) {
        // Neither a script nor a length: until interrupted (headless) or the window closes.
        while (!quit_ && !gInterrupted) RunOneFrame();
    }

    if (loadFailed_) return 2;
    bool ok = true;
    if (!options_.dump.empty()) ok = WriteDump(options_.dump) && ok;
    if (!options_.shot.empty()) ok = WriteShot(options_.shot) && ok;
    if (!ok) return 2;
    return expectFailed_ ? 1 : 0;
}

int App::RefreshCatalogue() {
    // The maintainer's command: download the sheet headless and, when every row applied, write the
    // shipped catalogue file back. The shipped file is left untouched on any failure.
    FishData data;
    const int rc = ::RefreshCatalogue(*engine_, data, options_.refreshUrl, AssetDir() + "/FishData.tsv");
    if (rc != 0)
        std::fprintf(stderr, "saltline: the catalogue was not refreshed (see the log above)\n");
    else
        std::fprintf(stdout, "all %zu catalogue rows refreshed; wrote %s/FishData.tsv\n",
                     data.FishDataList.size(), AssetDir().c_str());
    return rc;
}

}  // namespace app
