#pragma once
// The catalogue of ad unit ids: six texts, read from a text asset such as assets/AdUnitIDs.asset.
//
//     type = AdUnitID
//     AOS_IS_AdUnitID = a51f08c3d9e2b647
//
// A plain "field = value" text was chosen over JSON so a producer can paste ids from the mediation
// dashboard without quoting; every rule it breaks is reported with its line number.

#include <string>
#include <string_view>

namespace engine {
class Log;
}

namespace Brinecove {

struct AdUnitID {
    static constexpr const char* kTypeName = "AdUnitID";
    static constexpr std::size_t kMaxIdLength = 64;

    std::string iOS_IS_AdUnitID;
    std::string iOS_RV_AdUnitID;
    std::string iOS_BN_AdUnitID;
    std::string AOS_IS_AdUnitID;
    std::string AOS_RV_AdUnitID;
    std::string AOS_BN_AdUnitID;

    // The Android build reads the Android fields.
    const std::string& interstitialAdUnitId() const { return AOS_IS_AdUnitID; }
    const std::string& rewardedAdUnitId() const { return AOS_RV_AdUnitID; }
    const std::string& bannerAdUnitId() const { return AOS_BN_AdUnitID; }

    /// Parses the asset text; on the first broken rule writes `error` ("line 3: ...") and returns
    /// false, leaving `out` untouched.
    static bool Parse(std::string_view text, AdUnitID& out, std::string& error);
    /// Reads and parses the file; every failure is logged as an error naming the file.
    static bool LoadFile(const std::string& path, AdUnitID& out, engine::Log& log);
    /// The file's first meaningful line is "type = AdUnitID" (how catalogues of this type are found).
    static bool IsAdUnitIdFile(const std::string& path);
};

}  // namespace Brinecove
