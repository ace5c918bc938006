/*
 * Reads a JSON catalogue of games into the list from which CPButton picks a clip and a store link.
 * Load fails as a whole only when the file cannot be opened or parsed, or holds no "list" array; a
 * faulty field inside an entry just gets a substitute value. Entries without a clip or link stay
 * in the list, and CPButton filters them out afterwards.
 */
#include "game/publisher/crosspromo/CPVideoList.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"

namespace Brinecove {

namespace {

// A missing key or a value of another type gives an empty string, so get never throws here.
std::string Text(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

const std::string& VideoAndUrl::url() const {
#if defined(SALTLINE_IOS)
    return iosUrl;
#else
    return androidUrl;
#endif
}

bool CPVideoList::Load(const std::string& path, const std::string& clipDir, engine::Log& log) {
    list.clear();
    std::ifstream in(path);
    if (!in) {
        log.Error("Cross-promotion list " + path + " cannot be read");
        return false;
    }
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    // The order matters: indexing a const object by a key it lacks is undefined, so contains must
    // come first.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("list") || !doc["list"].is_array()) {
        log.Error("Cross-promotion list " + path + " is not a list of games ({\"list\": [...]})");
        return false;
    }
    const nlohmann::json& entries = doc["list"];
    if (entries.size() > kMaxEntries)
        log.Warning("Cross-promotion list " + path + " has " + std::to_string(entries.size()) +
                    " games; only the first " + std::to_string(kMaxEntries) + " are used");
    for (const nlohmann::json& entry : entries) {
        if (list.size() >= kMaxEntries) break;
        VideoAndUrl v;
        if (entry.is_object()) {
            v.name = Text(entry, "name");
            const std::string clip = Text(entry, "videoClip");
            if (!clip.empty()) {
                v.hasClip = true;
                const std::filesystem::path p(clip);
                v.videoClip.name = clip;
                v.videoClip.path =
                    p.is_absolute() || clipDir.empty() ? clip : (std::filesystem::path(clipDir) / p).string();
            }
            // A missing or non-numeric weight keeps the default 1, while -2 becomes 0 and 5000000
            // is capped at 1000000.
            if (auto w = entry.find("weight"); w != entry.end() && w->is_number()) {
                const double weight = w->get<double>();
                // A negative or endless weight would break the pick's sum: it counts as never.
                v.weight =
                    std::isfinite(weight) && weight > 0.0 ? static_cast<float>(std::min(weight, 1e6)) : 0.0f;
            }
            v.iosUrl = Text(entry, "iosUrl");
            v.androidUrl = Text(entry, "androidUrl");
        }
        // An entry that is no object is still added, blank, and counts towards kMaxEntries.
        list.push_back(std::move(v));
    }
    return true;
}

}  // namespace Brinecove
