/*
 * Records ad revenue in a ring of reused slots and, when a file path is configured, as JSON lines.
 * ReportAdRevenue first refuses revenue that is not finite, then writes the line and copies the
 * record into the next slot. The user id, frame and time go into the line only; the slots hold
 * just the record, so Records and ToJson cannot tell when or for whom one was reported.
 */
#include "sdk/attribution/LocalAttribution.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"

namespace sdk {

namespace {

// Copies the revenue without a finite check, relying on ReportAdRevenue having refused NaN and
// infinity.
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
    // Zero and negative settings become 1; casting -1 directly would ask for an enormous ring.
    c.maxRecords = maxRecords > 0 ? static_cast<std::size_t>(maxRecords) : 1;
    return c;
}

LocalAttribution::LocalAttribution(engine::Engine& engine, Config config)
    : engine_(engine), config_(std::move(config)), file_(config_.filePath, engine.log, "attribution") {
    // Repeats the lower limit for a Config that did not come from FromSettings.
    if (config_.maxRecords == 0) config_.maxRecords = 1;
    // Slots for the default count are made now; a larger maxRecords grows the ring as records come.
    records_.Prepare(std::min(config_.maxRecords, kMaxRecords), config_.maxRecords);
    // Gives the texts their room up front, so that assigning texts of up to kTextRoom bytes to
    // these slots later needs no allocation.
    for (AdRevenue& r : records_.slots())
        for (std::string* text : {&r.adPlatform, &r.currency, &r.adUnitId, &r.network, &r.placement})
            text->reserve(kTextRoom);
    userId_.reserve(2 * kTextRoom);
}

// Returns copies, so the result stays valid when later reports overwrite the slots.
std::vector<AdRevenue> LocalAttribution::Records() const {
    std::vector<AdRevenue> out;
    out.reserve(records_.size());
    for (std::size_t i = 0; i < records_.size(); ++i) out.push_back(records_[i]);
    return out;
}

void LocalAttribution::SetCustomUserId(std::string userId) {
    // Copied rather than moved, because a move could replace the reserved buffer with the
    // argument's own.
    userId_.assign(userId);  // into the room made with the SDK
}

void LocalAttribution::ReportAdRevenue(const AdRevenue& record) {
    // JSON has no NaN or infinity. A refused record reaches neither the file nor the ring and is
    // only counted; each refusal logs a warning.
    if (!std::isfinite(record.revenue)) {
        ++refused_;
        engine_.log.Warning("attribution: refused a revenue record of " + record.network + " (" +
                            record.adUnitId + "): the revenue is not a number");
        return;
    }
    WriteLine(record);
    AdRevenue& slot = records_.Next();
    // Each field has to be assigned, since a reused slot still holds an older record. A field
    // added to AdRevenue needs a line here, in RecordJson and in WriteLine.
    slot.adPlatform.assign(record.adPlatform);
    slot.currency.assign(record.currency);
    slot.revenue = record.revenue;
    slot.adUnitId.assign(record.adUnitId);
    slot.network.assign(record.network);
    slot.placement.assign(record.placement);
}

// The line RecordJson's ordered_json with the user id, frame and time would dump, built in place.
void LocalAttribution::WriteLine(const AdRevenue& r) {
    if (!file_.writing()) return;
    file_.StartLine();
    file_.Raw("{\"adPlatform\":");
    file_.Text(r.adPlatform);
    file_.Raw(",\"currency\":");
    file_.Text(r.currency);
    file_.Raw(",\"revenue\":");
    file_.Number(r.revenue);
    file_.Raw(",\"adUnitId\":");
    file_.Text(r.adUnitId);
    file_.Raw(",\"network\":");
    file_.Text(r.network);
    file_.Raw(",\"placement\":");
    file_.Text(r.placement);
    file_.Raw(",\"userId\":");
    // The id as it stands now: lines written before SetCustomUserId keep the earlier one, or an
    // empty text.
    file_.Text(userId_);
    file_.Raw(",\"frame\":");
    file_.Integer(engine_.time.frameCount);
    file_.Raw(",\"time\":");
    file_.Number(engine_.time.unscaledTime);
    file_.Raw("}");
    file_.FinishLine();
}

nlohmann::json LocalAttribution::ToJson() const {
    nlohmann::json out = nlohmann::json::object();
    out["userId"] = userId_;
    nlohmann::json records = nlohmann::json::array();
    for (std::size_t i = 0; i < records_.size(); ++i)
        records.push_back(RecordJson<nlohmann::json>(records_[i]));
    out["revenue"] = std::move(records);
    out["forgotten"] = records_.forgotten();
    out["refused"] = refused_;
    out["file"] = config_.filePath;
    out["fileFailed"] = file_.failed();
    return out;
}

}  // namespace sdk
