/*
 * Builds one JSON snapshot of a running engine for the state dump. BuildState starts with the
 * clock and the stored preferences, then adds what the scene's components and objects report, the
 * game managers' data, the log and the records of the platform, web and SDK layers. The helpers
 * above it each return one finished piece and keep nothing between calls. Some data comes from
 * static instances and not from the engine passed in, so the ads parts first check which engine
 * they are bound to. Sections whose source is absent are mostly left out, while the catalogue and
 * the splash are written regardless.
 */
#include "app/StateDump.h"

#include <map>
#include <set>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/FishData.h"
#include "game/core/GoogleSheetManager.h"
#include "game/core/OP.h"
#include "game/hub/GameManager.h"
#include "game/hunting/CameraManager.h"
#include "game/hunting/Fish.h"
#include "game/progress/BookManager.h"
#include "game/progress/StoreManager.h"
#include "game/publisher/ads/AdsManager.h"
#include "game/publisher/ads/TimeInterstitialShower.h"
#include "game/publisher/crosspromo/CPButton.h"
#include "game/scenery/SceneryDump.h"
#include "game/publisher/splash/BrinecoveSplash.h"
#include "sdk/Services.h"

namespace app {

namespace {

// The rect and text members exist only when the object has the matching component, so a reader
// must expect them to be missing rather than null.
nlohmann::json DescribeObject(const engine::GameObject& obj) {
    nlohmann::json o;
    o["name"] = obj.name;
    o["active"] = obj.activeSelf();
    o["activeInHierarchy"] = obj.activeInHierarchy();
    if (const auto* rt = obj.GetComponent<engine::ui::RectTransform>()) {
        const auto r = rt->ScreenRect();
        o["rect"] = {r.x, r.y, r.w, r.h};
    }
    if (const auto* text = obj.GetComponent<engine::ui::Text>()) o["text"] = text->text;
    return o;
}

nlohmann::json DumpComponents(const engine::Scene& scene) {
    nlohmann::json out = nlohmann::json::object();
    // One member per live type: the first active one, else the first one made.
    std::map<std::string, const engine::Component*> chosen;
    for (const engine::Component* c : scene.components()) {
        if (!c->Dumps()) continue;
        auto [it, fresh] = chosen.emplace(c->TypeName(), c);
        // emplace keeps the first component of a type. It is replaced only while the kept one is
        // inactive and the new one active, so inactive, active, active ends with the second, and a
        // type with no active component keeps its first.
        if (!fresh && !it->second->isActiveAndEnabled() && c->isActiveAndEnabled()) it->second = c;
    }
    for (const auto& [type, c] : chosen) {
        nlohmann::json fields = nlohmann::json::object();
        c->Dump(fields);
        out[type] = std::move(fields);
    }
    return out;
}

// Works in two passes, because a key needs its class prefix only if another class uses the same
// field name, and that is known only once all references are gathered. Owners are held as a set of
// names, so two components of one class do not count as sharing. Null and pooled objects are
// skipped in both passes, so a pooled reference cannot force a prefix on a live one.
nlohmann::json DumpObjects(const engine::Scene& scene) {
    engine::ObjectRefs refs;
    for (const engine::Component* c : scene.components()) c->DumpReferences(refs);
    std::map<std::string, std::set<std::string>> ownersOfField;
    for (const auto& r : refs)
        if (r.object && !r.object->pooled) ownersOfField[r.field].insert(r.owner);
    nlohmann::json out = nlohmann::json::object();
    for (const auto& r : refs) {
        if (!r.object || r.object->pooled) continue;
        const bool shared = ownersOfField[r.field].size() > 1;
        // With MoneyText in one class the key is "MoneyText"; with a second owner such as
        // UiManager both get a prefix, as in "UiManager.MoneyText".
        const std::string key = shared ? std::string(r.owner) + "." + r.field : r.field;
        // The first reference under a key wins, so later components of the same class do not
        // overwrite it.
        if (!out.contains(key)) out[key] = DescribeObject(*r.object);
    }
    return out;
}

nlohmann::json DumpCatalogue() {
    nlohmann::json rows = nlohmann::json::array();
    const GameManager* gm = GameManager::instance;
    // Before the game manager and its sheet exist the result is an empty array, so FishData is
    // present in the dump even then.
    if (!gm || !gm->googleSheetManager || !gm->googleSheetManager->FishInfo) return rows;
    for (const FishInformation& f : gm->googleSheetManager->FishInfo->FishDataList) {
        rows.push_back({{"FishName", f.FishName},
                        {"FishLv", f.FishLv},
                        {"FishNum", f.FishNum},
                        {"Price", f.Price},
                        {"Speed", f.Speed},
                        {"Area", f.Area},
                        {"LimitY", f.LimitY}});
    }
    return rows;
}

// A negative time marks an event that has not happened; 0.0 is a real time and stays a number.
nlohmann::json SecondsOrNull(double t) {
    return t < 0.0 ? nlohmann::json(nullptr) : nlohmann::json(t);
}

nlohmann::json DumpSplash(const engine::Engine& engine) {
    const Brinecove::SplashRecord& r = Brinecove::BrinecoveSplash::record;
    nlohmann::json out = {{"phase", r.phase},
                          {"logoAlpha", r.logoAlpha},
                          {"overlayAlpha", r.overlayAlpha},
                          {"releasedAt", SecondsOrNull(r.releasedAt)},
                          {"overlayGoneAt", SecondsOrNull(r.destroyedAt)}};
    const engine::SceneLoadOperation* load = engine.sceneLoad();
    // Indexed by the numeric value of the load state, so the order and number of these names must
    // match that enum.
    static constexpr const char* kStates[] = {"loading", "loaded", "activated", "failed"};
    out["load"] = load ? kStates[static_cast<int>(load->state())] : "none";
    out["scene"] = load ? load->sceneName() : "";
    out["loadFinishedAt"] = SecondsOrNull(load ? load->loadFinishedAt : -1.0);
    out["switchedAt"] = SecondsOrNull(load ? load->activatedAt : -1.0);
    out["slices"] = load ? load->slices : 0;
    return out;
}

}  // namespace

nlohmann::json BuildState(engine::Engine& engine) {
    nlohmann::json s = nlohmann::json::object();
    s["frame"] = engine.time.frameCount;
    s["time"] = engine.time.time;
    s["realtime"] = engine.time.realtimeSinceStartup;
    s["timeScale"] = engine.time.timeScale;
    s["fixedDeltaTime"] = engine.time.fixedDeltaTime;
    s["prefs"] = engine.prefs.ToJson();
    if (const engine::Scene* scene = engine.scene()) {
        nlohmann::json components = DumpComponents(*scene);
        // Component types share the top level with the fixed sections. A section assigned further
        // down replaces a component entry of the same name, and a component named like one of the
        // clock keys above would replace that key.
        for (auto& [type, fields] : components.items()) s[type] = std::move(fields);
        s["objects"] = DumpObjects(*scene);
    }
    s["FishData"] = DumpCatalogue();
    if (const GameManager* gm = GameManager::instance) {
        if (gm->cameraManager) s["cameras"] = DumpCameras(*gm->cameraManager);
        if (gm->Op) s["pool"] = DumpPool(*gm->Op);
        s["timeAttack"] = gm->TimeAttackJson();
        if (gm->bookManager) s["book"] = gm->bookManager->ToJson();
        if (gm->storeManager) s["store"] = gm->storeManager->ToJson();
    }
    if (const engine::Scene* scene = engine.scene()) {
        s["fish"] = DumpFish(*scene);
        s["sky"] = DumpSky(*scene);
        s["scenery"] = DumpScenery(*scene);
    }
    nlohmann::json log = nlohmann::json::array();
    for (const auto& line : engine.log.Lines())
        log.push_back({{"level", engine::Log::LevelName(line.level)}, {"text", line.text}});
    s["log"] = std::move(log);
    s["audio"] = engine.audio.ToJson();
    s["haptics"] = engine.platform.HapticsJson();
    s["links"] = engine.platform.OpenedUrlsJson();
    s["requests"] = engine.web.RecordsJson();
    if (const sdk::Services* services = sdk::Services::For(engine)) {
        s["analytics"] = services->analytics->ToJson();
        s["attribution"] = services->attribution->ToJson();
        s["social"] = services->social->ToJson();
    }
    // The instance is static and may belong to another engine in the same process, whose ads must
    // not appear in this dump.
    if (const AdsManager* ads = AdsManager::instance; ads && ads->boundEngine() == &engine)
        s["ads"] = ads->ToJson();
    // The timer goes inside the ads section, so this has to follow it. Without the contains test,
    // indexing would create an ads object holding nothing but the timer.
    if (const TimeInterstitialShower* shower = TimeInterstitialShower::instance;
        shower && shower->boundEngine() == &engine && s.contains("ads"))
        s["ads"]["interstitialTimer"] = shower->ToJson();
    // The first cross-promotion button of the scene (the main screen's), live or removed.
    if (const engine::Scene* scene = engine.scene())
        for (const engine::Component* c : scene->components())
            if (const auto* cp = dynamic_cast<const Brinecove::CPButton*>(c)) {
                s["crossPromo"] = cp->ToJson();
                break;
            }
    s["splash"] = DumpSplash(engine);
    // paused is true only when both audio and haptics are stopped; the two members after it show
    // which one is still running when it is false.
    s["lifecycle"] = {{"paused", engine.audio.paused() && engine.platform.hapticsSilenced()},
                      {"audioPaused", engine.audio.paused()},
                      {"hapticsSilenced", engine.platform.hapticsSilenced()}};
    return s;
}

}  // namespace app
