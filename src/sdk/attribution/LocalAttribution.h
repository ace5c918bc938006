#pragma once
// The stand-in attribution SDK: revenue records go to a JSON Lines file in the data folder and stay
// in memory (the last kMaxRecords by default) for the state dump. A record whose revenue is not a
// finite number is refused with a warning: the real kind rejects it too, and JSON cannot hold it.
//
// The records kept are slots made with the SDK (maxRecords of them, with room for short texts), reused
// oldest first, and each line of the file is built in place: a record taken during play takes
// nothing from the heap.

#include <cstddef>
#include <string>
#include <vector>

#include "sdk/attribution/Attribution.h"
#include "sdk/core/JsonLinesFile.h"
#include "sdk/core/SlotRing.h"

namespace engine {
class Engine;
class Settings;
class Log;
}  // namespace engine

namespace sdk {

class LocalAttribution final : public Attribution {
public:
    static constexpr std::size_t kMaxRecords = 1000;
    static constexpr const char* kFileName = "attribution.jsonl";
    /// Bytes of each text of a record slot reserved before it grows.
    static constexpr std::size_t kTextRoom = 32;

    struct Config {
        std::string filePath;  ///< empty: records are kept in memory only
        std::size_t maxRecords = kMaxRecords;

        /// From "attribution.file" (a name in `dataDir`; "" for none) and "attribution.maxRecords".
        static Config FromSettings(const engine::Settings& settings, const std::string& dataDir);
    };

    LocalAttribution(engine::Engine& engine, Config config);

    void SetCustomUserId(std::string userId) override;
    void ReportAdRevenue(const AdRevenue& record) override;
    nlohmann::json ToJson() const override;

    /// The records kept, oldest first (a copy).
    std::vector<AdRevenue> Records() const;
    const std::string& CustomUserId() const { return userId_; }

private:
    engine::Engine& engine_;
    Config config_;
    JsonLinesFile file_;
    std::string userId_;
    void WriteLine(const AdRevenue& r);

    SlotRing<AdRevenue> records_;  ///< maxRecords slots
    std::size_t refused_ = 0;
};

}  // namespace sdk
