#include "sdk/attribution/LocalAttribution.h"

#include <cmath>
#include <utility>

#include "engine/core/Engine.h"

namespace sdk {

namespace {

template <class Json>
Json RecordJson(const AdRevenue& r) {
    Json out;
    out["adPlatform"] = r.adPlatform;
    out["currency"] = r.currency;
    out["revenue"] = r.revenue;
    out["adUnitId"] = r.adUnitId;
    out["network"] = r.network;
    out["placement"] = r.placement;
    return out;
}

}  // namespace

LocalAttribution::Config LocalAttribution::Config::FromSettings(const engine::Settings& settings,
                                                                const std::string& dataDir) {
    Config c;
    const std::string file = settings.GetString("attribution.file", kFileName);
    c.filePath = file.empty() ? std::string() : dataDir + "/" + file;
    const int maxRecords = settings.GetInt("attribution.maxRecords", static_cast<int>(kMaxRecords));
    c.maxRecords = maxRecords > 0 ? static_cast<std::size_t>(maxRecords) : 1;
    return c;
}

LocalAttribution::LocalAttribution(engine::Engine& engine, Config config)
    : engine_(engine), config_(std::move(config)), file_(config_.filePath, engine.log, "attribution") {
    if (config_.maxRecords == 0) config_.maxRecords = 1;
}

void LocalAttribution::SetCustomUserId(std::string userId) {
    userId_ = std::move(userId);
}

void LocalAttribution::ReportAdRevenue(const AdRevenue& record) {
    if (!std::isfinite(record.revenue)) {
        ++refused_;
        engine_.log.Warning("attribution: refused a revenue record of " + record.network + " (" +
                            record.adUnitId + "): the revenue is not a number");
        return;
    }
    nlohmann::ordered_json line = RecordJson<nlohmann::ordered_json>(record);
    line["userId"] = userId_;
    line["frame"] = engine_.time.frameCount;
    line["time"] = engine_.time.unscaledTime;
    file_.Append(line);
    if (records_.size() >= config_.maxRecords) {
        records_.pop_front();
        ++forgotten_;
    }
    records_.push_back(record);
}

nlohmann::json LocalAttribution::ToJson() const {
    nlohmann::json out = nlohmann::json::object();
    out["userId"] = userId_;
    nlohmann::json records = nlohmann::json::array();
    for (const AdRevenue& r : records_) records.push_back(RecordJson<nlohmann::json>(r));
    out["revenue"] = std::move(records);
    out["forgotten"] = forgotten_;
    out["refused"] = refused_;
    out["file"] = config_.filePath;
    out["fileFailed"] = file_.failed();
    return out;
}

}  // namespace sdk
