/*
 * Builds an engine, its device services and the game scene, then lets a caller step frames, look
 * objects up by name and inject input. Start has to create the engine before the lookups, pointer
 * calls or Frame are used, because they dereference it unchecked. Pointer calls queue an event and
 * deliver it at once, so input reaches the scene without waiting for the next Frame.
 */
#include "GameSession.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "scenes/GameScene.h"
#include "sdk/Services.h"

namespace harness {

namespace {
constexpr double kFrame = 1.0 / 60.0;
}

// Defined here because the header only forward-declares the types its unique_ptr members own.
GameSession::GameSession() = default;

GameSession::~GameSession() {
    sdk_.reset();  // its deliveries are one of the engine's frame systems
    engine_.reset();
}

bool GameSession::Start(const Config& config, std::string& error) {
    std::error_code ec;
    // The error code keeps this call from throwing; the directory test below decides the outcome.
    std::filesystem::create_directories(config.dataDir, ec);
    if (!std::filesystem::is_directory(config.dataDir)) {
        error = "cannot use data folder '" + config.dataDir + "'";
        return false;
    }
    engine_ = std::make_unique<engine::Engine>(true, config.seed);
    engine::Engine& e = *engine_;
    e.log.SetEcho(config.echoLog);
    // The file is loaded before the overrides are applied, and both come before the services and
    // scene are built, so these start with the final settings.
    if (!e.settings.LoadFile(app::AssetDir() + "/settings.json", &error)) return false;
    for (const auto& [key, value] : config.sets) e.settings.Override(key, value);
    sdk_ = app::StartDeviceServices(e, config.dataDir, true);
    scenes::SceneOptions options;
    options.assetDir = app::AssetDir();
    options.dev = config.dev;
    if (!scenes::BuildGameScene(e, options)) {
        error = "the game scene could not be built";
        return false;
    }
    return true;
}

void GameSession::Frame() {
    engine_->RunFrame(kFrame);
}

const engine::GameObject* GameSession::UiObject(std::string_view name, bool requireActive) const {
    const engine::GameObject* best = nullptr;
    // An active match ends the search at once, while an inactive one is only remembered: with a
    // hidden copy first and a visible one later, the visible one is returned.
    for (const auto& obj : engine_->scene()->objects()) {
        if (obj->name != name || !obj->GetComponent<engine::ui::RectTransform>()) continue;
        if (obj->activeInHierarchy()) return obj.get();
        if (!requireActive && !best) best = obj.get();
    }
    return best;
}

bool GameSession::ObjectActive(std::string_view name) const {
    const engine::GameObject* obj = engine_->scene()->Find(name);
    return obj && obj->activeInHierarchy();
}

bool GameSession::Centre(std::string_view name, float& x, float& y) const {
    // Inactive objects are accepted, so a hidden one still gives a point. On failure x and y stay
    // untouched.
    const engine::GameObject* obj = UiObject(name, false);
    if (!obj) return false;
    const auto r = obj->GetComponent<engine::ui::RectTransform>()->ScreenRect();
    x = static_cast<float>(r.x + r.w * 0.5);
    y = static_cast<float>(r.y + r.h * 0.5);
    return true;
}

void GameSession::Down(float x, float y) {
    engine_->events.QueuePointer(engine::ui::PointerAction::Down, {x, y});
    engine_->events.DeliverPointers(*engine_->scene());
}

void GameSession::Move(float x, float y) {
    engine_->events.QueuePointer(engine::ui::PointerAction::Move, {x, y});
    engine_->events.DeliverPointers(*engine_->scene());
}

void GameSession::Up(float x, float y) {
    engine_->events.QueuePointer(engine::ui::PointerAction::Up, {x, y});
    engine_->events.DeliverPointers(*engine_->scene());
}

bool GameSession::Tap(std::string_view name) {
    return TapAt(UiObject(name, true));
}

bool GameSession::TapAt(const engine::GameObject* obj) {
    if (!obj) return false;
    // The centre is worked out once, so both events land on the same point even if the press moves
    // the object.
    const auto r = obj->GetComponent<engine::ui::RectTransform>()->ScreenRect();
    const float x = static_cast<float>(r.x + r.w * 0.5), y = static_cast<float>(r.y + r.h * 0.5);
    engine_->events.QueuePointer(engine::ui::PointerAction::Down, {x, y});
    engine_->events.QueuePointer(engine::ui::PointerAction::Up, {x, y});
    engine_->events.DeliverPointers(*engine_->scene());
    return true;
}

// Uses the same filter as TapNth, whose valid indexes therefore run from 0 to this count minus one
// while the scene is unchanged.
int GameSession::ActiveCount(std::string_view name) const {
    int n = 0;
    for (const auto& obj : engine_->scene()->objects())
        if (obj->name == name && obj->activeInHierarchy() && obj->GetComponent<engine::ui::RectTransform>())
            ++n;
    return n;
}

bool GameSession::TapNth(std::string_view name, int index) {
    // The decrement comes last in the condition, so only matching objects use up the index: with
    // 1, the first match is passed over and the second tapped. Returning straight after the tap
    // also means the list is not walked further once input may have changed it.
    for (const auto& obj : engine_->scene()->objects())
        if (obj->name == name && obj->activeInHierarchy() && obj->GetComponent<engine::ui::RectTransform>() &&
            index-- == 0)
            return TapAt(obj.get());
    return false;
}

bool GameSession::Call(std::string_view operation, std::optional<int> arg) {
    return engine_->operations.Call(operation, arg);
}

std::int64_t ResidentBytes() {
    // The first two fields of statm are total and resident size in pages, hence the
    // multiplication: 2560 pages of 4096 bytes give 10485760.
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long long pages = 0, resident = 0;
    const int got = std::fscanf(f, "%lld %lld", &pages, &resident);
    std::fclose(f);
    if (got != 2) return 0;
    return static_cast<std::int64_t>(resident) * static_cast<std::int64_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace harness
