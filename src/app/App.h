#pragma once
// The game application: window or headless, the frame loop, the scenario runner and the exit
// files (--dump, --shot). main() only parses the command line and hands it here.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Script.h"
#include "sdk/Services.h"

namespace engine {
class Engine;
class EventPump;
namespace render {
class Renderer;
}
}  // namespace engine

namespace app {

/// Where assets/ is: $SALTLINE_ASSETS, else the source tree's (the build knows it).
std::string AssetDir();

/// Opens the device's services on `dataDir`: the store, the platform, audio and web, then makes the
/// publisher's SDKs, which the caller keeps (and lets go before the engine). Settings must be loaded
/// first (the package id, the advertising-id answer and the SDKs' values come from them).
std::unique_ptr<sdk::Services> StartDeviceServices(engine::Engine& engine, const std::string& dataDir,
                                                   bool headless);

class App {
public:
    explicit App(Options options);
    ~App();
    /// Runs to the end; returns the process exit status (0 ok, 1 a failed expect, 2 bad input).
    int Run();

    engine::Engine& engine() { return *engine_; }

private:
    bool SetUp();
    int RefreshCatalogue();
    bool RunScriptCommand(const ScriptCommand& c);  // false: the run must stop with status 2
    /// One turn of the loop: a frame, or while paused one wait on the device's events (headless:
    /// one frame's length of virtual time passes and nothing advances). `untilLoopSeconds` bounds a
    /// paused wait in a window.
    void RunOneFrame(double untilLoopSeconds = -1.0);
    /// Seconds the loop has run: frame time plus the time spent paused. Script waits and --seconds
    /// count in it, so a paused script still ends.
    double LoopSeconds() const;
    void UpdatePause();
    void AfterFrame(double workSeconds);
    void RenderFrame();
    void DeliverScriptPointers();
    bool WriteDump(const std::string& path);
    bool WriteShot(const std::string& path);
    bool EnsureRenderer();
    bool PointerAtObject(const ScriptCommand& c, bool requireActive, float& x, float& y);

    Options options_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<sdk::Services> sdk_;       ///< made for engine_, let go before it
    std::unique_ptr<engine::EventPump> pump_;  ///< the device layer: started first, stopped last
    std::unique_ptr<engine::render::Renderer> renderer_;
    std::vector<ScriptCommand> script_;
    bool expectFailed_ = false;
    bool quit_ = false;
    bool loadFailed_ = false;
    double lastClock_ = 0.0;
    bool paused_ = false;
    bool resumeFrame_ = false;    ///< the next frame's delta is capped to one frame
    double pausedSeconds_ = 0.0;  ///< time spent paused, in the loop's clock
    std::uint64_t assetReleasesSeen_ = 0;
    /// Frame times (window only) from the splash's first frame until it has handed over.
    struct SplashFrames {
        int frames = 0;
        int over = 0;  ///< frames longer than one frame at 60 fps
        double total = 0.0;
        double longestLoading = 0.0;  ///< before the switch
        double switchFrame = 0.0;     ///< the frame the scene switch happened in
        double longestAfter = 0.0;    ///< after it, the overlay fading over the new scene
        bool reported = false;
    } splashFrames_;
};

}  // namespace app
