#pragma once
// The device's identifiers as the report and the publisher's SDKs use them: the vendor id (the
// platform's device id), the advertising id with its tracking flag, and the custom user id made
// once per installation.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace Brinecove {

class Identifier {
public:
    static constexpr const char* Idcu = "PREF_IDCU";                         ///< saved key: custom user id
    static constexpr const char* trackingEnabled = "PREF_TRACKING_ENABLED";  ///< saved key: 1 or 0

    Identifier(engine::Engine& engine, std::function<void()> onIdentifierReady);

    bool isIdentifierReady = false;             ///< the advertising-id answer has arrived
    std::function<void()> onIdentifierReady;    ///< called once the identifier is ready
    std::optional<std::string> forAdvertising;  ///< as the platform reported it; "" when unavailable

    bool IsIdentifierReady() const { return isIdentifierReady; }
    /// The platform's device id.
    std::string ForVendor() const;
    std::string ForAdvertising() const { return forAdvertising.value_or(""); }
    /// MD5 of (vendor id + Unix seconds), made and saved on first use; the saved text afterwards.
    std::string CustomUser() const;
    /// The saved flag (default 1) equals 1.
    bool TrackingEnabled() const;
    void SetTrackingEnabled(bool on);

    /// Asks the platform for the advertising id; the answer arrives in a later Platform::Poll.
    void initialize();
    /// The platform's answer. `errorMsg` is not used: a refused request still makes the id ready.
    void RequestAdvertisingIDCallback(const std::string& advertisingId, bool trackingEnabled,
                                      const std::string& errorMsg);

    /// MD5 of the UTF-8 bytes of `strToEncrypt` as 32 lower-case hex digits.
    static std::string HashMd5(std::string_view strToEncrypt);

private:
    engine::Engine* engine_;
};

}  // namespace Brinecove
