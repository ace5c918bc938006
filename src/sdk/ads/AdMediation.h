#pragma once
// The ad-mediation SDK as the game sees it: configure (key, user, consent), start, then load and
// show interstitials and rewarded videos by ad unit id, and keep a banner at the bottom centre.
// Everything that happens afterwards comes back as notifications. A device build puts the vendor's
// SDK behind this interface; StandInAdMediation is ours.
//
// Delivery: notifications run on the main thread between frames, never inside one of these calls,
// so a handler may call straight back in (reload after a close) without re-entering the SDK. The
// order and the count of notifications are the SDK's business, not a promise: a careful caller
// tolerates a duplicated, missing, late or reordered notification.

#include <functional>
#include <string>
#include <string_view>

namespace sdk::ads {

enum class AdFormat { Interstitial, Rewarded, Banner };

enum class AdEvent {
    Loaded,
    LoadFailed,
    Displayed,
    DisplayFailed,
    Clicked,
    Hidden,  ///< the full-screen ad closed, or the banner was hidden
    RevenuePaid,
    ReceivedReward,  ///< rewarded only: the video was watched for its full length
};

/// Error codes carried by LoadFailed and DisplayFailed.
enum class AdErrorCode {
    None = 0,
    NoFill = 1,          ///< no network had an ad for the request
    NotInitialized = 2,  ///< a load or show before initialisation completed
    EmptyAdUnitId = 3,
    NotReady = 4,        ///< a show with nothing loaded for that id
    AlreadyShowing = 5,  ///< a full-screen ad is already on screen
    InternalError = 6,   ///< the network failed (forced failures report this)
};

const char* FormatName(AdFormat format);  ///< "interstitial", "rewarded", "banner"
const char* EventName(AdEvent event);     ///< "loaded", "loadFailed", ..., "receivedReward"
/// The event whose EventName is `name`; false when there is none.
bool EventFromName(std::string_view name, AdEvent& out);

/// What every ad notification says about the ad it concerns.
struct AdInfo {
    std::string adUnitId;
    std::string networkName;
    std::string placement;  ///< as passed to the show; empty for loads and banners without one
    double revenue = 0.0;   ///< US dollars for this impression; 0 before it was shown
    /// Names one showing of a full-screen ad: every notification of that showing (displayed,
    /// revenue, reward, hidden) carries the id Show returned; empty for loads.
    std::string impressionId;
};

struct AdNotification {
    AdFormat format = AdFormat::Interstitial;
    AdEvent event = AdEvent::Loaded;
    AdInfo info;
    AdErrorCode error = AdErrorCode::None;  ///< LoadFailed and DisplayFailed only
    std::string rewardLabel;                ///< ReceivedReward only
    int rewardAmount = 0;                   ///< ReceivedReward only
};

class AdMediation {
public:
    using Handler = std::function<void(const AdNotification&)>;
    using InitHandler = std::function<void()>;

    virtual ~AdMediation() = default;

    // Configuration, before InitializeSdk.
    virtual void SetSdkKey(std::string_view key) = 0;
    virtual void SetUserId(std::string_view userId) = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    virtual void SetIsAgeRestrictedUser(bool restricted) = 0;
    virtual void SetDoNotSell(bool doNotSell) = 0;

    /// Starts initialisation; the initialised handlers run once it completes (a later frame).
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;
    /// Returns an id for Unsubscribe. Subscribing after completion does not replay it.
    virtual int SubscribeInitialized(InitHandler handler) = 0;
    /// `handler` runs for every notification of `event` about `format`. Returns an id for
    /// Unsubscribe; subscribing twice delivers twice, as the real kind does.
    virtual int Subscribe(AdFormat format, AdEvent event, Handler handler) = 0;
    virtual void Unsubscribe(int id) = 0;

    // Interstitials and rewarded videos (`format` is one of those two).
    virtual void Load(AdFormat format, std::string_view adUnitId) = 0;
    virtual bool IsReady(AdFormat format, std::string_view adUnitId) const = 0;
    /// Shows the loaded ad; the placement comes back in the ad's notifications. Returns the
    /// showing's impression id, or an empty one when nothing was shown (a DisplayFailed follows).
    virtual std::string Show(AdFormat format, std::string_view adUnitId, std::string_view placement = "") = 0;

    // The banner, always at the bottom centre of the screen. Creating it starts its load.
    virtual void CreateBanner(std::string_view adUnitId) = 0;
    virtual void ShowBanner(std::string_view adUnitId) = 0;
    virtual void HideBanner(std::string_view adUnitId) = 0;
};

}  // namespace sdk::ads
