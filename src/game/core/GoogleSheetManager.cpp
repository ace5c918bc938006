#include "game/core/GoogleSheetManager.h"

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/FishData.h"

namespace {

constexpr const char* kUrlSetting = "catalogue.url";

// The answer is written by the web module's callback and read by the routine. Both hold it, so a
// routine stopped mid-wait (its object deactivated) leaves the late callback a live place to write.
struct PendingDownload {
    bool done = false;
    engine::WebResponse response;
};

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Only the host part goes to the log: an export address carries the sheet's key in its path.
std::string HostOf(std::string_view url) {
    const std::size_t scheme = url.find("://");
    std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
    return std::string(rest.substr(0, rest.find_first_of("/?#")));
}

// The loader hands the address to the HTTP client as it is. Refusing every scheme but https keeps
// a mistyped or hostile setting from reading local files (file://) or talking plain text to the
// network; http stays open for a development server on this machine.
bool IsAllowedUrl(std::string_view url) {
    if (StartsWith(url, "https://")) return url.size() > 8;
    if (!StartsWith(url, "http://")) return false;
    const std::string host = HostOf(url);
    for (std::string_view local : {"127.0.0.1", "localhost", "[::1]"})
        if (host == local || (StartsWith(host, local) && host[local.size()] == ':')) return true;
    return false;
}

}  // namespace

void GoogleSheetManager::Awake() {
    if (URL.empty()) URL = engine().settings.GetString(kUrlSetting, "");
}

void GoogleSheetManager::OnDisable() {
    // Deactivation stopped a waiting Load; a later one may start.
    IsLoading = false;
}

engine::Routine GoogleSheetManager::Load() {
    if (IsLoading) {
        log().Warning("GoogleSheetManager: a catalogue download is already running; this Load is skipped");
        co_return;
    }
    auto finish = [this](bool succeeded) {
        IsLoading = false;
        LastLoadSucceeded = succeeded;
        ++LoadsFinished;
    };
    if (!FishInfo) {
        log().Error("GoogleSheetManager: FishInfo is not set; set the FishData asset before Load");
        finish(false);
        co_return;
    }
    if (!IsAllowedUrl(URL)) {
        log().Error(std::string("GoogleSheetManager: the catalogue address must be https:// (set '") +
                    kUrlSetting + "'); nothing was downloaded");
        finish(false);
        co_return;
    }

    IsLoading = true;
    auto pending = std::make_shared<PendingDownload>();
    engine().web.Send(engine::WebRequest{.method = "GET", .url = URL},
                      [pending](const engine::WebResponse& r) {
                          pending->response = r;
                          pending->done = true;
                      });
    // A named wait, not a temporary: GCC 12 destroys a temporary with a non-trivial member twice
    // when the co_await it sits in suspends.
    const engine::WaitUntil answered{[pending] { return pending->done; }};
    co_await answered;

    const engine::WebResponse& response = pending->response;
    if (response.networkError || response.status >= 400) {
        // An error page parsed as rows would stop at its first line anyway, but it would still log
        // a misleading row error; a failed download is reported as what it is.
        log().Error("GoogleSheetManager: download from " + HostOf(URL) + " failed (HTTP status " +
                    std::to_string(response.status) + (response.networkError ? ", network error" : "") +
                    (response.error.empty() ? "" : ": " + response.error) + "); the catalogue is unchanged");
        finish(false);
        co_return;
    }
    SetFishInfo(response.body);
    if (LastAllApplied) log().Info("GoogleSheetManager: applied the export:\n" + response.body);
    finish(LastAllApplied);
}

void GoogleSheetManager::SetFishInfo(const std::string& tsv) {
    LastAppliedRows = 0;
    LastAllApplied = false;
    if (!FishInfo) {
        log().Error("GoogleSheetManager: FishInfo is not set; set the FishData asset before SetFishInfo");
        return;
    }
    std::vector<FishInformation>& list = FishInfo->FishDataList;
    std::string_view rest(tsv);
    std::size_t lf = rest.find('\n');
    if (lf == std::string_view::npos) {  // fewer than two rows: nothing to apply
        LastAllApplied = true;
        return;
    }
    rest.remove_prefix(lf + 1);  // the header
    if (rest.empty()) {          // a header and its line end: no data rows either
        LastAllApplied = true;
        return;
    }

    auto stop = [&](std::size_t row, const std::string& reason) {
        log().Error("GoogleSheetManager: row " + std::to_string(row) + ": " + reason + "; stopped with " +
                    std::to_string(LastAppliedRows) + " rows applied");
    };
    for (std::size_t row = 1;; ++row) {
        lf = rest.find('\n');
        const std::string_view text = rest.substr(0, lf);
        const std::size_t entry = row - 1;
        if (entry >= list.size()) {
            stop(row, "there is no catalogue entry " + std::to_string(entry) + " (the catalogue has " +
                          std::to_string(list.size()) + ")");
            return;
        }
        // ParseRow leaves the entry untouched unless all seven values parse.
        const std::string reason = FishData::ParseRow(text, static_cast<int>(entry), list[entry]);
        if (!reason.empty()) {
            stop(row, reason);
            return;
        }
        ++LastAppliedRows;
        if (lf == std::string_view::npos) break;
        rest.remove_prefix(lf + 1);
        if (rest.empty()) break;  // the body ended in a line end, as exports and editors leave it
    }
    LastAllApplied = true;
}

void GoogleSheetManager::Fields(engine::FieldVisitor& v) {
    v.Computed("URL", [&] { return HostOf(URL); });
    v.Field("LastAppliedRows", LastAppliedRows);
    v.Field("LastAllApplied", LastAllApplied);
    v.Field("IsLoading", IsLoading);
    v.Field("LoadsFinished", LoadsFinished);
    v.Field("LastLoadSucceeded", LastLoadSucceeded);
}
int RefreshCatalogue(engine::Engine& engine, FishData& data, const std::string& url,
                     const std::string& assetPath, double timeoutSeconds) {
    engine::Log& log = engine.log;
    if (data.FishDataList.empty() && !data.LoadTsv(assetPath, log)) return 1;
    engine::Scene* scene = engine.scene();
    if (!scene) scene = &engine.NewScene("CatalogueRefresh");
    engine::GameObject* object = scene->CreateObject("CatalogueRefresh");
    auto* loader = object->AddComponent<GoogleSheetManager>();
    loader->FishInfo = &data;
    if (!url.empty()) loader->URL = url;
    if (loader->URL.empty()) loader->URL = engine.settings.GetString(kUrlSetting, "");

    const int finishedBefore = loader->LoadsFinished;
    loader->StartRoutine(loader->Load());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (loader->LoadsFinished == finishedBefore && std::chrono::steady_clock::now() < deadline) {
        engine.RunFrame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the download needs no busy loop
    }
    const bool finished = loader->LoadsFinished != finishedBefore;
    const int applied = loader->LastAppliedRows;
    object->SetActive(false);
    if (!finished) {
        log.Error("RefreshCatalogue: no answer within " + std::to_string(timeoutSeconds) + " s; " +
                  assetPath + " is unchanged");
        return 1;
    }
    // A sheet that refreshed only some rows would mix new and old values; save only a full refresh.
    if (applied != FishData::kSpeciesCount) {
        log.Error("RefreshCatalogue: " + std::to_string(applied) + " of " +
                  std::to_string(FishData::kSpeciesCount) + " rows were refreshed; " + assetPath +
                  " is unchanged");
        return 1;
    }
    if (!loader->LastAllApplied)
        log.Warning(
            "RefreshCatalogue: all rows were refreshed but the text goes on past them (see the error above)");
    if (!data.SaveTsv(assetPath)) {
        log.Error("RefreshCatalogue: cannot write " + assetPath);
        return 1;
    }
    log.Info("RefreshCatalogue: saved " + std::to_string(applied) + " rows to " + assetPath);
    return 0;
}
