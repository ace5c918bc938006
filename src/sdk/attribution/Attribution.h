#pragma once
// The attribution SDK as the ad manager calls it: a custom user id, and one ad-revenue record per
// paid ad impression.

#include <nlohmann/json.hpp>
#include <string>

namespace sdk {

/// One paid impression, as the attribution SDK takes it.
struct AdRevenue {
    std::string adPlatform;  ///< the mediation platform's name
    std::string currency;    ///< "USD"
    double revenue = 0.0;    ///< in `currency`
    std::string adUnitId;
    std::string network;  ///< the ad network that filled the impression
    std::string placement;
};

class Attribution {
public:
    virtual ~Attribution() = default;
    virtual void SetCustomUserId(std::string userId) = 0;
    virtual void ReportAdRevenue(const AdRevenue& record) = 0;
    /// What the SDK holds, for the state dump.
    virtual nlohmann::json ToJson() const = 0;
};

}  // namespace sdk
