#pragma once
// The game application: window or headless, the frame loop, the scenario runner and the exit
// files (--dump, --shot). main() only parses the command line and hands it here.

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
    void RunOneFrame();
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
    double lastClock_ = 0.0;
};

}  // namespace app
