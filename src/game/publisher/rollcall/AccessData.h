#pragma once
// The access report's record. The web service reads the members in this order, all as strings,
// so ToJson writes them by hand in the declared order with no white space.

#include <string>

namespace Brinecove {

struct AccessData {
    std::string cc;           ///< region code
    std::string platform;     ///< "android", "ios" or "unknown"
    std::string packageName;  ///< the application's package id
    std::string cuid;         ///< custom user id
    std::string idfv;         ///< the device's unique id
    std::string idfa;         ///< advertising id, "" when tracking is not allowed
    std::string accessType;   ///< "install" or "access"

    /// {"cc":"..","platform":"..",...}: compact, members in table order, text escaped as JSON
    /// (bytes that are not UTF-8 become U+FFFD rather than breaking the body).
    std::string ToJson() const;
};

}  // namespace Brinecove
