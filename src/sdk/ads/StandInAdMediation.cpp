/*
 * Simulates an ad service inside the game: loads finish on a timer, ads for the publisher's own
 * games are shown from painted pictures, and subscribed handlers are told what happened. Calls
 * such as Load, Show and HideBanner change the state kept per format and put notes in a queue;
 * AfterLateUpdate moves the clock on, finishes loads, runs the ad on screen and then delivers the
 * notes that are due, so event handlers run from there and not inside the call that caused them. A
 * valid key must be set before InitializeSdk, and loading works only once the start delay has
 * passed. The UI trees belong to the scene, and AdOverlayAnchor links them to the SDK so that
 * either side can go first.
 */
#include "sdk/ads/StandInAdMediation.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Saturating.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/ads/HouseAdArt.h"

namespace sdk::ads {

namespace ui = engine::ui;
using engine::GameObject;
using engine::render::Rgb;
using engine::render::Rgba;

namespace {

constexpr int kArtSide = 512;
constexpr int kBannerPixelsW = 640;
constexpr int kBannerPixelsH = 100;
constexpr int kCloseIconSide = 128;
// Canvas units, unlike the pixel sizes above: the 512 pixel art is stretched over a square of 840
// units.
constexpr float kArtSize = 840.0f;

// EventFromName searches this list, so an event left out of it could not be named in
// ads.faults.events.
constexpr std::array<AdEvent, 8> kEvents{AdEvent::Loaded,        AdEvent::LoadFailed,    AdEvent::Displayed,
                                         AdEvent::DisplayFailed, AdEvent::Clicked,       AdEvent::Hidden,
                                         AdEvent::RevenuePaid,   AdEvent::ReceivedReward};

// An empty key passes, since no character fails the test; callers check the length as well.
bool IsUrlSafeBase64(std::string_view key) {
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
}

// One point serves as both anchors and the pivot, so `pos` runs from that point of the parent to
// the same point of the child. With anchor {1, 1} and pos {-30, -30}, the child's corner sits 30
// units in from the parent's corner on both axes.
GameObject* RectObject(engine::Scene& scene, const char* name, GameObject* parent, glm::vec2 anchor,
                       glm::vec2 pos, glm::vec2 size) {
    GameObject* obj = scene.CreateObject(name, parent);
    auto* rt = obj->AddComponent<ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return obj;
}

ui::Text* AddText(GameObject* obj, const char* text, float size, engine::render::Color color, bool bold) {
    auto* t = obj->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = ui::TextAnchor::MiddleCenter;
    t->bold = bold;
    t->wrap = false;
    return t;
}

}  // namespace

// These names are more than display text: they form the settings keys ("ads.rewarded.fillRate"),
// the start of impression ids ("rewarded-3") and the keys in ToJson. Changing one changes all
// three.
const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::Banner:
            return "banner";
    }
    // Reached only by a value outside the enum, so callers still get a usable string and not null.
    return "interstitial";
}

// The spelling here is what ads.faults.events has to match, letter for letter.
const char* EventName(AdEvent event) {
    switch (event) {
        case AdEvent::Loaded:
            return "loaded";
        case AdEvent::LoadFailed:
            return "loadFailed";
        case AdEvent::Displayed:
            return "displayed";
        case AdEvent::DisplayFailed:
            return "displayFailed";
        case AdEvent::Clicked:
            return "clicked";
        case AdEvent::Hidden:
            return "hidden";
        case AdEvent::RevenuePaid:
            return "revenuePaid";
        case AdEvent::ReceivedReward:
            return "receivedReward";
    }
    return "loaded";
}

// `out` is written only on a match; on an unknown name it keeps what the caller put there.
bool EventFromName(std::string_view name, AdEvent& out) {
    for (AdEvent e : kEvents)
        if (name == EventName(e)) {
            out = e;
            return true;
        }
    return false;
}

// The top of one UI tree the SDK put into the scene (the full-screen ad or the banner). The scene
// owns the objects; when the scene goes first, this tells the SDK so it builds anew in the next one.
class AdOverlayAnchor : public engine::Cloneable<AdOverlayAnchor> {
public:
    const char* TypeName() const override { return "AdOverlay"; }
    // Runs when the scene destroys the tree. Clearing the SDK's pointer is what makes
    // AfterLateUpdate see that a visible ad has lost its UI and build it again. A null owner means
    // the SDK went first and there is nothing left to tell.
    ~AdOverlayAnchor() override {
        if (!owner) return;
        if (owner->overlay_ == this) owner->overlay_ = nullptr;
        if (owner->banner_ == this) owner->banner_ = nullptr;
    }

    // Set when the tree is built, and cleared by the SDK's destructor so this object does not
    // write into a gone SDK.
    StandInAdMediation* owner = nullptr;
    ui::Image* art = nullptr;
    ui::Text* title = nullptr;
    // From here down the fields are filled for the full-screen ad only; the banner's anchor leaves
    // them null.
    ui::Text* tagline = nullptr;
    ui::Text* countdown = nullptr;
    GameObject* close = nullptr;
    ui::Image* closeImage = nullptr;
};

// The position in this list is the game number used everywhere: it picks the picture in artwork_
// and bannerArt_ and is passed to the painters. ImpressBannerUi also ties its dark title to number
// 2, so reordering the entries means changing the painting and that test too.
const std::array<StandInAdMediation::HouseGame, StandInAdMediation::kHouseGameCount>&
StandInAdMediation::HouseGames() {
    static const std::array<HouseGame, kHouseGameCount> games{{
        {"Gullwing Glide", "Ride the sea breeze",
         "https://play.google.com/store/apps/details?id=com.brinecove.gullwing"},
        {"Lantern Deep", "Light up the abyss",
         "https://play.google.com/store/apps/details?id=com.brinecove.lantern"},
        {"Tidepool Tiles", "Slide shells, free the star",
         "https://play.google.com/store/apps/details?id=com.brinecove.tidepool"},
    }};
    return games;
}

// The random source is derived from the engine's seed, so a run with the same seed and the same
// calls draws the same fills and faults. The rest sets aside room up front, so that queueing and
// delivering notes in play can reuse storage.
StandInAdMediation::StandInAdMediation(engine::Engine& engine)
    : engine_(engine), fillRandom_(engine.seed() ^ 0xAD5EED5ULL) {
    ReadSettings();
    notes_.resize(kNoteRoom);
    // Queue fills these texts with assign, which keeps the room reserved here; texts that fit in
    // kTextRoom then need no new memory.
    for (Pending& p : notes_)
        for (std::string* text : {&p.note.info.adUnitId, &p.note.info.networkName, &p.note.info.placement,
                                  &p.note.info.impressionId, &p.note.rewardLabel})
            text->reserve(kTextRoom);
    freeNotes_.reserve(kNoteRoom);
    for (std::size_t i = kNoteRoom; i > 0; --i) freeNotes_.push_back(i - 1);  // slot 0 first
    pending_.reserve(kNoteRoom);
    delivering_.reserve(kNoteRoom);
    subscriptions_.resize(kSubscriptionRoom);
    for (FormatState& st : formats_)
        for (std::string* text : {&st.adUnitId, &st.network, &st.placement, &st.impression})
            text->reserve(kTextRoom);
    engine_.AddSystem(this);
    // These operations go through the same functions as the on-screen buttons, so the close delay
    // holds for them too.
    engine_.operations.Register("AdMediation.CloseAd", [this] { PressClose(); });
    engine_.operations.Register("AdMediation.ClickAd", [this] { PressAd(); });
}

// Cuts the ties from outside to this object: the engine's system list, the two operations, and the
// UI trees with the images that show our pictures.
StandInAdMediation::~StandInAdMediation() {
    engine_.RemoveSystem(this);
    // The engine keeps the operations; they must not reach a gone SDK.
    engine_.operations.Register("AdMediation.CloseAd", [] {});
    engine_.operations.Register("AdMediation.ClickAd", [] {});
    // The scene may outlive us: its images must not keep pointing at our pictures.
    for (AdOverlayAnchor* anchor : {overlay_, banner_}) {
        if (!anchor) continue;
        // Cleared first, because the anchor's destructor runs later, when the scene drops the
        // tree, and would otherwise reach for members that no longer exist.
        anchor->owner = nullptr;
        // The buttons in this tree hold callbacks that capture the SDK, so the tree must not stay
        // active once the SDK is gone.
        anchor->gameObject()->SetActive(false);
        if (!engine_.scene()) continue;
        // The scan covers the scene's whole component list and matches by sprite address, so it
        // finds an image that uses one of our pictures wherever it sits in the scene.
        for (const auto& c : engine_.scene()->components())
            if (auto* img = dynamic_cast<ui::Image*>(c))
                if (img->sprite == &closeIcon_ ||
                    std::any_of(artwork_.begin(), artwork_.end(),
                                [&](const auto& p) { return img->sprite == &p; }) ||
                    std::any_of(bannerArt_.begin(), bannerArt_.end(),
                                [&](const auto& p) { return img->sprite == &p; }))
                    img->sprite = nullptr;
    }
}

// Brings settings into the ranges the rest of the code relies on: times and revenue are not
// negative, rates lie in 0..1, and networks_ has at least one entry.
void StandInAdMediation::ReadSettings() {
    const engine::Settings& s = engine_.settings;
    initDelay_ = std::max(0.0, s.GetNumber("ads.initDelaySeconds", 1.5));
    const std::string close = s.GetString("ads.headlessClose", "afterLength");
    // Text other than "atOnce" or "never", misspellings included, counts as "afterLength".
    headlessClose_ = close == "atOnce"  ? HeadlessClose::AtOnce
                     : close == "never" ? HeadlessClose::Never
                                        : HeadlessClose::AfterLength;
    networks_.clear();
    if (const nlohmann::json* list = s.Get("ads.networks"); list && list->is_array())
        for (const auto& n : *list)
            if (n.is_string()) networks_.push_back(n.get<std::string>());
    // FinishLoad takes a remainder by the size of this list, so it must never be empty.
    if (networks_.empty()) networks_.push_back("Brinecove House");

    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
        // The keys are built per format: for the rewarded ad the base is "ads.rewarded." and the
        // fill rate is read from "ads.rewarded.fillRate".
        const std::string base = std::string("ads.") + FormatName(f) + ".";
        auto num = [&](const char* key, double fallback) { return s.GetNumber(base + key, fallback); };
        FormatConfig& c = state(f).config;
        c.loadDelay = std::max(0.0, num("loadDelaySeconds", 1.0));
        c.fillRate = std::clamp(num("fillRate", 1.0), 0.0, 1.0);
        c.revenue = std::max(0.0, num("revenueUsd", 0.0));
        c.lengthSeconds = std::max(0.0, num("lengthSeconds", 0.0));
        // The upper bound limits how long a setting can keep the close control away from the
        // player.
        c.closeDelay = std::clamp(num("closeDelaySeconds", 0.0), 0.0, kMaxCloseDelaySeconds);
        // At least one second: with 0 a visible banner would count a new impression in every
        // frame, and a failed banner load would be tried again in every frame.
        c.refreshSeconds = std::max(1.0, num("refreshSeconds", 30.0));
        c.forcedLoadFailures = std::max(0, s.GetInt(base + "forceLoadFailures", 0));
        c.forcedDisplayFailures = std::max(0, s.GetInt(base + "forceDisplayFailures", 0));
        c.rewardLabel = s.GetString(base + "rewardLabel", "reward");
        c.rewardAmount = s.GetInt(base + "rewardAmount", 1);
    }

    duplicateRate_ = std::clamp(s.GetNumber("ads.faults.duplicate", 0.0), 0.0, 1.0);
    dropRate_ = std::clamp(s.GetNumber("ads.faults.drop", 0.0), 0.0, 1.0);
    reorder_ = s.GetBool("ads.faults.reorder", false);
    lateSeconds_ = std::max(0.0, s.GetNumber("ads.faults.lateSeconds", 0.0));
    // A list, or one comma-separated text (what --set ads.faults.events=receivedReward,hidden gives).
    faultEvents_.clear();
    std::vector<std::string> names;
    if (const nlohmann::json* list = s.Get("ads.faults.events"); list && list->is_array()) {
        // An entry that is not a string is turned into its JSON text, so a 5 in the list becomes
        // "5" and shows up in the warning below.
        for (const auto& n : *list) names.push_back(n.is_string() ? n.get<std::string>() : n.dump());
    } else {
        const std::string text = s.GetString("ads.faults.events", "");
        std::size_t from = 0;
        while (from < text.size()) {
            // When no comma is left, find gives npos and min turns it into the end of the text.
            // "hidden,,clicked" yields "hidden" and "clicked", as empty pieces are skipped. Spaces
            // are kept: "hidden, clicked" yields " clicked", which is not a known name.
            const std::size_t comma = std::min(text.find(',', from), text.size());
            if (comma > from) names.push_back(text.substr(from, comma - from));
            from = comma + 1;
        }
    }
    for (const std::string& name : names) {
        AdEvent e{};
        if (EventFromName(name, e))
            faultEvents_.push_back(e);
        else
            engine_.log.Warning("ads: unknown event in ads.faults.events: " + name);
    }
}

// The clock moves once per frame, in AfterLateUpdate. Notes queued between two moves with the same
// delay therefore share a due time, and their sequence number decides the order.
double StandInAdMediation::Now() const {
    return clock_;
}

// A malformed key is stored all the same and only warned about; InitializeSdk is the place that
// refuses it.
void StandInAdMediation::SetSdkKey(std::string_view key) {
    // The key is a secret of the publisher's account: only its shape is ever reported.
    sdkKey_.assign(key);
    if (key.size() != 86 || !IsUrlSafeBase64(key))
        engine_.log.Warning("ads: the SDK key is malformed (" + std::to_string(key.size()) +
                            " characters; 86 URL-safe Base64 characters expected)");
}

void StandInAdMediation::SetUserId(std::string_view userId) {
    userId_.assign(userId);
}

// A refused call leaves initStarted_ false, so it can be repeated after a proper key is set. Once
// accepted, further calls do nothing. Acceptance only starts the delay; AfterLateUpdate sets
// initialized_ and calls the handlers.
void StandInAdMediation::InitializeSdk() {
    if (initStarted_) return;
    if (sdkKey_.size() != 86 || !IsUrlSafeBase64(sdkKey_)) {
        // As the real kind does: without a valid key the SDK never comes up.
        engine_.log.Error("ads: initialisation refused: no valid SDK key set");
        return;
    }
    initStarted_ = true;
    initDoneAt_ = Now() + initDelay_;
    // The house ads' pictures are painted now, while the game starts, not at the first impression
    // in the middle of play (they are megabytes of pixels and hundreds of path pieces); the
    // full-screen ad's and the banner's screens are built now too, hidden until shown. A scene that
    // takes them with it when it goes gets them built anew at the next show.
    PaintPictures();
    EnsureOverlay();
    EnsureBanner();
    engine_.log.Info("ads: initialising (user " + (userId_.empty() ? std::string("unset") : userId_) +
                     ", consent " + (consent_ ? "given" : "not given") + ")");
}

// The handler is called once, in the frame in which initialisation completes, so it has to be
// subscribed before then. Ids come from the same counter as Subscribe, which lets Unsubscribe take
// either kind.
int StandInAdMediation::SubscribeInitialized(InitHandler handler) {
    const int id = nextId_;
    nextId_ = engine::SaturatingAdd(nextId_, 1);
    // Held through a shared pointer so that AfterLateUpdate can keep the function alive during the
    // call, even if the handler unsubscribes itself.
    initHandlers_.emplace_back(id, std::make_shared<InitHandler>(std::move(handler)));
    return id;
}

// Slots from subscriptionCount_ on are spare and get reused; the deque grows only when none is
// left. Growing at the end leaves the other slots in place, so a handler may subscribe while
// Deliver holds a reference to its slot.
int StandInAdMediation::Subscribe(AdFormat format, AdEvent event, Handler handler) {
    const int id = nextId_;
    nextId_ = engine::SaturatingAdd(nextId_, 1);
    if (subscriptionCount_ == subscriptions_.size()) subscriptions_.emplace_back();
    Subscription& s = subscriptions_[subscriptionCount_++];
    s.id = id;
    s.format = format;
    s.event = event;
    s.handler = std::move(handler);
    s.live = true;
    return id;
}

// Closes the gaps while keeping the order of subscription. With slots live, dead, live, the third
// moves into the second, the count becomes 2 and the third is cleared. It moves handlers, so it
// must not run while one of them is being called.
void StandInAdMediation::CompactSubscriptions() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < subscriptionCount_; ++i) {
        if (!subscriptions_[i].live) continue;
        if (kept != i) subscriptions_[kept] = std::move(subscriptions_[i]);
        ++kept;
    }
    // Dropping the functions also lets go of whatever they captured, which a spare slot would
    // otherwise hold on to.
    for (std::size_t i = kept; i < subscriptionCount_; ++i) {
        subscriptions_[i].handler = nullptr;
        subscriptions_[i].live = false;
    }
    subscriptionCount_ = kept;
}

// Takes ids of both kinds; an unknown id changes nothing. During a delivery the entry is only
// marked dead, because the function may be the very one that is running, and must not be moved or
// destroyed under itself.
void StandInAdMediation::Unsubscribe(int id) {
    for (std::size_t i = 0; i < subscriptionCount_; ++i)
        if (subscriptions_[i].id == id) subscriptions_[i].live = false;
    for (auto& h : initHandlers_)
        if (h.first == id) h.second.reset();
    if (deliveringNow_) return;  // compacted once the batch is through
    CompactSubscriptions();
    std::erase_if(initHandlers_, [](const auto& h) { return !h.second; });
}

// The outcome arrives as an event: errors found here are queued like the result of a real request.
// A request while one is running, or while an ad is ready, is ignored without an event.
void StandInAdMediation::Load(AdFormat format, std::string_view adUnitId) {
    if (format == AdFormat::Banner) {
        engine_.log.Warning("ads: banners load through CreateBanner");
        return;
    }
    FormatState& st = state(format);
    // Each format holds one ad. Another ad unit id throws away the ready ad or the running
    // request, and that request reports nothing more.
    if (st.adUnitId != adUnitId) {
        st.adUnitId.assign(adUnitId);
        st.loaded = false;
        st.loading = false;
    }
    if (adUnitId.empty()) return Queue(format, AdEvent::LoadFailed, 0.0, AdErrorCode::EmptyAdUnitId);
    if (!initialized_) return Queue(format, AdEvent::LoadFailed, 0.0, AdErrorCode::NotInitialized);
    if (st.loading || st.loaded) return;  // one request per ad unit at a time, as the real kind
    StartLoad(format);
}

// An ad loaded for another ad unit id does not count as ready, even for the same format.
bool StandInAdMediation::IsReady(AdFormat format, std::string_view adUnitId) const {
    const FormatState& st = state(format);
    return initialized_ && st.loaded && !adUnitId.empty() && st.adUnitId == adUnitId;
}

// Only sets the time at which the load is due; AfterLateUpdate calls FinishLoad once the clock
// gets there.
void StandInAdMediation::StartLoad(AdFormat format) {
    FormatState& st = state(format);
    st.loading = true;
    st.loadDoneAt = Now() + st.config.loadDelay;
}

// True with probability `rate`; 0.25 means a drawn value below 0.25. Rates of 0 and 1 answer
// without drawing, so a fault that is switched off does not shift the random sequence the other
// draws see.
bool StandInAdMediation::Draw(double rate) {
    if (rate >= 1.0) return true;
    if (rate <= 0.0) return false;
    return fillRandom_.Value() < static_cast<float>(rate);
}

// Decides how a due load ends. Forced failures come before the fill rate and use no random number,
// so a test can count on the next loads failing whatever the rate is.
void StandInAdMediation::FinishLoad(AdFormat format) {
    FormatState& st = state(format);
    st.loading = false;
    st.loads = engine::SaturatingAdd(st.loads, 1);
    AdErrorCode error = AdErrorCode::None;
    if (st.config.forcedLoadFailures > 0) {
        --st.config.forcedLoadFailures;
        error = AdErrorCode::InternalError;
    } else if (!Draw(st.config.fillRate)) {
        error = AdErrorCode::NoFill;
    }
    if (error != AdErrorCode::None) {
        st.failedLoads = engine::SaturatingAdd(st.failedLoads, 1);
        Queue(format, AdEvent::LoadFailed, 0.0, error);
        // A banner keeps trying by itself; the full-screen formats wait for the caller's retry.
        if (format == AdFormat::Banner) {
            st.loading = true;
            st.loadDoneAt = Now() + st.config.refreshSeconds;
        }
        return;
    }
    st.loaded = true;
    // loads was raised above, so it is at least 1 and the index starts at 0. With three networks,
    // loads 1, 2, 3, 4 take entries 0, 1, 2, 0. The game rotates the same way, shifted by the
    // format so that the formats do not all start with the same game.
    st.network = networks_[static_cast<std::size_t>(st.loads - 1) % networks_.size()];
    st.game = (st.loads - 1 + static_cast<int>(format)) % kHouseGameCount;
    Queue(format, AdEvent::Loaded);
    // ShowBanner may have been called before the ad was there; the wish it left behind is
    // fulfilled here.
    if (format == AdFormat::Banner && st.wantVisible) ImpressBanner();
}

// Returns the impression id, or an empty text for a banner or a failed show. A failed full-screen
// show is also reported as DisplayFailed, with the first reason found in the order of the tests
// below.
std::string StandInAdMediation::Show(AdFormat format, std::string_view adUnitId, std::string_view placement) {
    if (format == AdFormat::Banner) {
        ShowBanner(adUnitId);
        return {};
    }
    FormatState& st = state(format);
    st.placement.assign(placement);
    AdErrorCode error = AdErrorCode::None;
    if (!initialized_)
        error = AdErrorCode::NotInitialized;
    else if (adUnitId.empty())
        error = AdErrorCode::EmptyAdUnitId;
    else if (showing_)
        error = AdErrorCode::AlreadyShowing;
    else if (!IsReady(format, adUnitId))
        error = AdErrorCode::NotReady;
    else if (st.config.forcedDisplayFailures > 0) {
        --st.config.forcedDisplayFailures;
        st.loaded = false;  // the ad is spent either way
        error = AdErrorCode::InternalError;
    }
    if (error != AdErrorCode::None) {
        st.impression.clear();
        Queue(format, AdEvent::DisplayFailed, 0.0, error);
        st.placement.clear();  // the placement belongs to this show only, not to the next load
        return {};
    }

    // Showing uses the ad up, so another Load is needed before the next show. The shown time is
    // reset before ShowOverlay, which already works out the countdown and the close control from
    // it.
    st.loaded = false;
    st.shows = engine::SaturatingAdd(st.shows, 1);
    st.shownFor = 0.0;
    st.rewardSent = false;
    // "rewarded-3", written into the state's own text.
    char number[16];
    // One counter serves both full-screen formats, so "rewarded-3" may be followed by
    // "interstitial-4".
    impressions_ = engine::SaturatingAdd(impressions_, 1);
    const auto written = std::to_chars(number, number + sizeof number, impressions_).ptr;
    st.impression.assign(FormatName(format));
    st.impression.push_back('-');
    st.impression.append(number, written);
    // Must be set before ShowOverlay, which does nothing when no ad is showing.
    showing_ = &st;
    showingFormat_ = format;
    ShowOverlay(format);
    // Queued after the impression id is written, because Queue copies the id into the note at
    // once. Both notes get the same due time, and the sequence number keeps Displayed ahead of
    // RevenuePaid.
    Queue(format, AdEvent::Displayed);
    Queue(format, AdEvent::RevenuePaid);
    return st.impression;
}

// Creating the same banner twice does nothing; another ad unit id replaces it and starts a new
// load. The banner stays hidden until ShowBanner is called as well, in either order with the end
// of the load.
void StandInAdMediation::CreateBanner(std::string_view adUnitId) {
    if (adUnitId.empty()) {
        engine_.log.Warning("ads: a banner needs an ad unit id");
        return;
    }
    if (!initialized_) {
        engine_.log.Warning("ads: a banner can only be created once the SDK is initialised");
        return;
    }
    FormatState& st = state(AdFormat::Banner);
    if (st.created && st.adUnitId == adUnitId) return;
    st.created = true;
    st.adUnitId.assign(adUnitId);
    st.loaded = false;
    StartLoad(AdFormat::Banner);
}

// Records the wish to see the banner. If its ad is still loading, FinishLoad brings it up; if it
// is already visible, no second impression is counted.
void StandInAdMediation::ShowBanner(std::string_view adUnitId) {
    FormatState& st = state(AdFormat::Banner);
    if (!st.created || st.adUnitId != adUnitId) {
        engine_.log.Warning("ads: no banner was created for that ad unit id");
        return;
    }
    st.wantVisible = true;
    if (st.loaded && !st.visible) ImpressBanner();
}

void StandInAdMediation::HideBanner(std::string_view adUnitId) {
    FormatState& st = state(AdFormat::Banner);
    if (!st.created || st.adUnitId != adUnitId) {
        engine_.log.Warning("ads: no banner was created for that ad unit id");
        return;
    }
    // Cleared even when the banner is not up, so that a load still running does not bring it up
    // later. Hidden is sent only if it was really visible.
    st.wantVisible = false;
    if (!st.visible) return;
    st.visible = false;
    if (banner_) banner_->gameObject()->SetActive(false);
    Queue(AdFormat::Banner, AdEvent::Hidden);
}

// One banner impression, whether from ShowBanner, a finished load or the refresh timer. Restarting
// the timer here puts the next refresh a full interval after the latest impression.
void StandInAdMediation::ImpressBanner() {
    FormatState& st = state(AdFormat::Banner);
    st.visible = true;
    st.sinceImpression = 0.0;
    st.shows = engine::SaturatingAdd(st.shows, 1);
    ImpressBannerUi();
    Queue(AdFormat::Banner, AdEvent::Displayed);
    Queue(AdFormat::Banner, AdEvent::RevenuePaid);
}

// Kept apart from ImpressBanner so that AfterLateUpdate can put the strip into a new scene without
// counting an impression or sending events again.
void StandInAdMediation::ImpressBannerUi() {
    const FormatState& st = state(AdFormat::Banner);
    EnsureBanner();
    if (banner_) {
        banner_->art->sprite = &bannerArt_[static_cast<std::size_t>(st.game)];
        banner_->title->SetText(HouseGames()[static_cast<std::size_t>(st.game)].title);
        // The tile game's strip is light sand: its name reads in dark ink there.
        banner_->title->color = st.game == 2 ? Rgb(0x1D3B4F) : Rgb(0xFFFFFF);
        banner_->gameObject()->SetActive(true);
    }
}

// Adds to the failures still left, from the settings or earlier calls: with 1 left, a count of 2
// makes the next 3 loads fail. A negative count adds nothing.
void StandInAdMediation::ForceLoadFailures(AdFormat format, int count) {
    FormatConfig& c = state(format).config;
    c.forcedLoadFailures = engine::SaturatingAdd(c.forcedLoadFailures, std::max(0, count));
}

void StandInAdMediation::ForceDisplayFailures(AdFormat format, int count) {
    FormatConfig& c = state(format).config;
    c.forcedDisplayFailures = engine::SaturatingAdd(c.forcedDisplayFailures, std::max(0, count));
}

// With a delay of 5 seconds this is false at 4.9 and true from 5.0 on; with a delay of 0 it is
// true as soon as the ad shows.
bool StandInAdMediation::closeControlShown() const {
    return showing_ && showing_->shownFor >= showing_->config.closeDelay;
}

bool StandInAdMediation::bannerVisible() const {
    return state(AdFormat::Banner).visible;
}

// Passes false because closing earns nothing by itself: AfterLateUpdate sends the reward when the
// full length is reached, and a close before that goes without one.
void StandInAdMediation::PressClose() {
    if (!closeControlShown()) return;
    Close(false);
}

// Serves the full-screen ad only, and leaves it up: the player comes back to it from the store
// page.
void StandInAdMediation::PressAd() {
    if (!showing_) return;
    Queue(showingFormat_, AdEvent::Clicked);
    engine_.platform.OpenURL(HouseGames()[static_cast<std::size_t>(showing_->game)].storeUrl);
}

// Ends the full-screen ad. The tree is only hidden, ready for the next show. The reward is queued
// before Hidden, so handlers normally hear of it first, and rewardSent keeps it to one per show.
void StandInAdMediation::Close(bool watchedFully) {
    if (!showing_) return;
    FormatState& st = *showing_;
    if (showingFormat_ == AdFormat::Rewarded && watchedFully && !st.rewardSent) {
        st.rewardSent = true;
        Queue(AdFormat::Rewarded, AdEvent::ReceivedReward);
    }
    if (overlay_) overlay_->gameObject()->SetActive(false);
    // Has to come before the lines below, since Queue copies the placement into the note.
    Queue(showingFormat_, AdEvent::Hidden);
    showing_ = nullptr;
    st.placement.clear();
}

// Writes every one of these fields, empty or zero where it does not apply, because `info` sits in
// a reused slot that still holds an earlier note. Banners get no impression id.
void StandInAdMediation::InfoFor(AdFormat format, bool withRevenue, AdInfo& info) const {
    const FormatState& st = state(format);
    info.adUnitId.assign(st.adUnitId);
    info.networkName.assign(st.network);
    info.placement.assign(st.placement);
    info.revenue = withRevenue ? st.config.revenue : 0.0;
    if (withRevenue && format != AdFormat::Banner)
        info.impressionId.assign(st.impression);
    else
        info.impressionId.clear();
}

// Hands out the number of a free slot, adding one when all are in use. The slot still holds its
// old content, and AfterLateUpdate gives it back after delivery.
std::size_t StandInAdMediation::TakeNoteSlot() {
    if (freeNotes_.empty()) {
        notes_.emplace_back();
        return notes_.size() - 1;
    }
    const std::size_t slot = freeNotes_.back();
    freeNotes_.pop_back();
    return slot;
}

// Copies the state as it is at this moment, so later changes to the format do not alter a note
// that is waiting.
void StandInAdMediation::Queue(AdFormat format, AdEvent event, double delay, AdErrorCode error) {
    // An empty list of fault events means that the faults apply to every event.
    const bool affected = faultEvents_.empty() ||
                          std::find(faultEvents_.begin(), faultEvents_.end(), event) != faultEvents_.end();
    // Decided before a slot is taken, so a dropped note leaves nothing behind to give back.
    if (affected && Draw(dropRate_)) return;
    const std::size_t slot = TakeNoteSlot();
    Pending& p = notes_[slot];
    p.due = Now() + delay + (affected ? lateSeconds_ : 0.0);
    // Breaks ties between notes with the same due time, so they are delivered in the order they
    // were queued.
    p.seq = nextSeq_++;
    p.note.format = format;
    p.note.event = event;
    InfoFor(format, event != AdEvent::Loaded && event != AdEvent::LoadFailed, p.note.info);
    p.note.error = error;
    if (event == AdEvent::ReceivedReward) {
        const FormatConfig& c = state(format).config;
        p.note.rewardLabel.assign(c.rewardLabel);
        p.note.rewardAmount = c.rewardAmount;
    } else {
        p.note.rewardLabel.clear();
        p.note.rewardAmount = 0;
    }
    const bool twice = affected && Draw(duplicateRate_);
    if (twice) {
        const std::size_t copySlot = TakeNoteSlot();
        Pending& copy = notes_[copySlot];  // a deque: taking a slot left `p` where it was
        copy.due = p.due;
        // Same due time and the next number, so after sorting the copy directly follows the
        // original, although it is added to pending_ first.
        copy.seq = nextSeq_++;
        copy.note.format = p.note.format;
        copy.note.event = p.note.event;
        copy.note.info.adUnitId.assign(p.note.info.adUnitId);
        copy.note.info.networkName.assign(p.note.info.networkName);
        copy.note.info.placement.assign(p.note.info.placement);
        copy.note.info.revenue = p.note.info.revenue;
        copy.note.info.impressionId.assign(p.note.info.impressionId);
        copy.note.error = p.note.error;
        copy.note.rewardLabel.assign(p.note.rewardLabel);
        copy.note.rewardAmount = p.note.rewardAmount;
        pending_.push_back(copySlot);
    }
    pending_.push_back(slot);
}

void StandInAdMediation::Deliver(const AdNotification& note) {
    // By index with the count fixed: a handler may subscribe (joins from the next notification on)
    // or unsubscribe (its slot is emptied, not removed).
    // The slots are a deque and compaction waits for the batch's end, so the handler called stays
    // where it is whatever it does.
    const std::size_t count = subscriptionCount_;
    for (std::size_t i = 0; i < count && i < subscriptionCount_; ++i) {
        Subscription& s = subscriptions_[i];
        if (s.format != note.format || s.event != note.event) continue;
        // `live` is tested at the moment of the call, so a handler removed by an earlier one in
        // this same round is no longer called.
        if (s.live && s.handler) s.handler(note);
    }
}

// The SDK's work for one frame, in a fixed order: clock, initialisation, finished loads, UI lost
// with a scene, the ad on screen, the banner, then delivery. With delivery last, notes queued by
// the earlier steps without a delay go out in the same frame.
void StandInAdMediation::AfterLateUpdate() {
    // Unscaled time, so ads load and run on while the game itself is paused or slowed.
    const double dt = engine_.time.unscaledDeltaTime;
    clock_ += dt;
    const double now = Now();
    // Covers the initialisation handlers too: they may unsubscribe, and the lists walked below
    // must not shrink meanwhile.
    deliveringNow_ = true;

    if (initStarted_ && !initialized_ && now >= initDoneAt_) {
        // Set before the handlers run, so that they can call Load or CreateBanner straight away.
        initialized_ = true;
        engine_.log.Info("ads: initialised");
        const std::size_t count = initHandlers_.size();
        for (std::size_t i = 0; i < count && i < initHandlers_.size(); ++i) {
            // The copy keeps the function alive for the length of the call; Unsubscribe resets the
            // pointer in the list.
            std::shared_ptr<InitHandler> h = initHandlers_[i].second;
            if (h && *h) (*h)();
        }
    }

    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
        FormatState& st = state(f);
        if (st.loading && now >= st.loadDoneAt) FinishLoad(f);
    }

    // A new scene took the UI with the old one: put it back, or the ad could never be closed.
    if (showing_ && !overlay_) ShowOverlay(showingFormat_);
    if (state(AdFormat::Banner).visible && !banner_) ImpressBannerUi();

    if (showing_) {
        FormatState& st = *showing_;
        st.shownFor += dt;
        const bool fullLength = st.shownFor >= st.config.lengthSeconds;
        // The reward is earned by reaching the full length, not by closing, so it goes out while
        // the ad is still up.
        if (showingFormat_ == AdFormat::Rewarded && fullLength && !st.rewardSent) {
            st.rewardSent = true;
            Queue(AdFormat::Rewarded, AdEvent::ReceivedReward);
        }
        // Without a screen there is nobody to press the close control, so the setting decides.
        // With Never the ad stays up until the AdMediation.CloseAd operation is called.
        if (engine_.headless()) {
            if (headlessClose_ == HeadlessClose::AtOnce)
                Close(true);
            else if (headlessClose_ == HeadlessClose::AfterLength && fullLength)
                Close(true);
        }
        // Does nothing if the ad was closed just above, as showing_ is null by then.
        UpdateOverlay();
    }

    FormatState& banner = state(AdFormat::Banner);
    if (banner.visible) {
        banner.sinceImpression += dt;
        // A shown banner swaps in a fresh ad now and then; each one is an impression of its own.
        if (banner.sinceImpression >= banner.config.refreshSeconds) ImpressBanner();
    }

    // Hand over what is due, in due order; what handlers queue now waits for a later frame.
    if (!pending_.empty()) {
        // Splits the queue in place. With three notes of which the first and third are due, those
        // two go to delivering_, the second moves to the front and the queue shrinks to one.
        std::size_t keep = 0;
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            if (notes_[pending_[i]].due <= now)
                delivering_.push_back(pending_[i]);
            else
                pending_[keep++] = pending_[i];
        }
        pending_.resize(keep);
        // Slot numbers are sorted, not the notes: moving notes would hand their texts' room around.
        std::sort(delivering_.begin(), delivering_.end(), [this](std::size_t a, std::size_t b) {
            const Pending& x = notes_[a];
            const Pending& y = notes_[b];
            return x.due != y.due ? x.due < y.due : x.seq < y.seq;
        });
        if (reorder_) std::reverse(delivering_.begin(), delivering_.end());
        for (std::size_t slot : delivering_) Deliver(notes_[slot].note);
        // Given back only after the whole batch is through. A handler may queue new notes, and a
        // slot freed earlier could be overwritten while its note was still waiting here.
        for (std::size_t slot : delivering_) freeNotes_.push_back(slot);
        delivering_.clear();
    }

    deliveringNow_ = false;
    CompactSubscriptions();
    std::erase_if(initHandlers_, [](const auto& h) { return !h.second; });
}

// A snapshot of the state. "showing" is an empty text when no full-screen ad is up, and
// "pendingCallbacks" counts waiting notes, duplicates included, but not those already taken into
// the batch being delivered.
nlohmann::json StandInAdMediation::ToJson() const {
    nlohmann::json j;
    j["initialized"] = initialized_;
    j["initializing"] = initStarted_ && !initialized_;
    j["showing"] = showing_ ? FormatName(showingFormat_) : "";
    j["closeShown"] = closeControlShown();
    nlohmann::json formats = nlohmann::json::object();
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
        const FormatState& st = state(f);
        nlohmann::json one;
        one["adUnitId"] = st.adUnitId;
        one["loading"] = st.loading;
        one["loaded"] = st.loaded;
        one["loads"] = st.loads;
        one["failedLoads"] = st.failedLoads;
        one["shows"] = st.shows;
        one["pendingCallbacks"] = std::count_if(pending_.begin(), pending_.end(), [&](std::size_t slot) {
            return notes_[slot].note.format == f;
        });
        if (f == AdFormat::Banner) {
            one["created"] = st.created;
            one["visible"] = st.visible;
        }
        formats[FormatName(f)] = std::move(one);
    }
    j["formats"] = std::move(formats);
    return j;
}

// ---- The UI over the game --------------------------------------------------------------------

void StandInAdMediation::PaintPictures() {
    if (painted_) return;
    painted_ = true;
    for (int g = 0; g < kHouseGameCount; ++g) {
        PaintHouseArt(g, kArtSide, artwork_[static_cast<std::size_t>(g)]);
        PaintHouseBanner(g, kBannerPixelsW, kBannerPixelsH, bannerArt_[static_cast<std::size_t>(g)]);
    }
    PaintCloseIcon(kCloseIconSide, closeIcon_);
}

// Builds the full-screen tree if there is a scene and no tree yet, and leaves it hidden. Texts and
// art stay empty here; ShowOverlay fills them for the game being shown.
void StandInAdMediation::EnsureOverlay() {
    if (overlay_ || !engine_.scene()) return;
    PaintPictures();
    engine::Scene& scene = *engine_.scene();
    GameObject* root = scene.CreateObject("AdOverlay");
    root->AddComponent<ui::Canvas>()->sortingOrder = kOverlayOrder;
    root->AddComponent<ui::RectTransform>()->sizeDelta = {ui::RectTransform::kReferenceWidth,
                                                          ui::RectTransform::kReferenceHeight};
    auto* anchor = root->AddComponent<AdOverlayAnchor>();
    anchor->owner = this;

    // The backdrop takes every touch, so nothing reaches the game while the ad is up.
    GameObject* backdrop = RectObject(scene, "AdBackdrop", root, {0.5f, 0.5f}, {0, 0}, {0, 0});
    if (auto* rt = backdrop->GetComponent<ui::RectTransform>()) {
        // With the anchors at opposite corners and a size of zero, the rectangle follows its
        // parent's edges.
        rt->anchorMin = {0, 0};  // the whole canvas, whatever its shape
        rt->anchorMax = {1, 1};
    }
    auto* back = backdrop->AddComponent<ui::Image>();
    back->color = Rgba(0x0B1622F2);

    GameObject* body = RectObject(scene, "AdBody", root, {0.5f, 0.5f}, {0, 120}, {kArtSize, kArtSize});
    anchor->art = body->AddComponent<ui::Image>();
    auto* click = body->AddComponent<ui::Button>();
    click->targetGraphic = anchor->art;
    click->onClick = [this] { PressAd(); };

    anchor->title = AddText(RectObject(scene, "AdTitle", root, {0.5f, 0.5f}, {0, -400}, {1000, 110}), "",
                            84.0f, Rgb(0xFFFFFF), true);
    anchor->tagline = AddText(RectObject(scene, "AdTagline", root, {0.5f, 0.5f}, {0, -500}, {1000, 70}), "",
                              48.0f, Rgb(0xC9D6E3), false);

    GameObject* install = RectObject(scene, "AdInstallButton", root, {0.5f, 0.5f}, {0, -650}, {560, 150});
    auto* installImage = install->AddComponent<ui::Image>();
    installImage->color = Rgb(0x2ECC71);
    // Half of the button's height of 150, which makes its ends fully round.
    installImage->cornerRadius = 75.0f;
    auto* installButton = install->AddComponent<ui::Button>();
    installButton->targetGraphic = installImage;
    installButton->onClick = [this] { PressAd(); };
    AddText(RectObject(scene, "Label", install, {0.5f, 0.5f}, {0, 0}, {560, 150}), "Play free", 60.0f,
            Rgb(0xFFFFFF), true);

    AddText(RectObject(scene, "AdBadge", root, {0.0f, 1.0f}, {40, -60}, {120, 64}), "Ad", 40.0f,
            Rgb(0xFFD45C), true);
    anchor->countdown = AddText(RectObject(scene, "AdCountdown", root, {0.5f, 1.0f}, {0, -100}, {700, 80}),
                                "", 44.0f, Rgb(0xE6EEF6), false);

    // The object is kept in the anchor because UpdateOverlay switches it on only after the close
    // delay.
    anchor->close = RectObject(scene, "AdCloseButton", root, {1.0f, 1.0f}, {-30, -30},
                               {kCloseButtonSide, kCloseButtonSide});
    anchor->closeImage = anchor->close->AddComponent<ui::Image>();
    anchor->closeImage->sprite = &closeIcon_;
    auto* closeButton = anchor->close->AddComponent<ui::Button>();
    closeButton->targetGraphic = anchor->closeImage;
    closeButton->onClick = [this] { PressClose(); };
    // Room for the longest title, tagline and countdown, so showing an ad sets them in place.
    for (ui::Text* t : {anchor->title, anchor->tagline, anchor->countdown}) t->text.reserve(kTextRoom);
    // From here on the SDK counts the tree as present, until the anchor's destructor clears this
    // pointer.
    overlay_ = anchor;
    root->SetActive(false);
}

// The banner's counterpart to EnsureOverlay, with a canvas of its own so that the two can be shown
// and hidden independently.
void StandInAdMediation::EnsureBanner() {
    if (banner_ || !engine_.scene()) return;
    PaintPictures();
    engine::Scene& scene = *engine_.scene();
    GameObject* root = scene.CreateObject("AdBannerCanvas");
    root->AddComponent<ui::Canvas>()->sortingOrder = kBannerOrder;
    root->AddComponent<ui::RectTransform>()->sizeDelta = {ui::RectTransform::kReferenceWidth,
                                                          ui::RectTransform::kReferenceHeight};
    auto* anchor = root->AddComponent<AdOverlayAnchor>();
    anchor->owner = this;
    GameObject* strip =
        RectObject(scene, "AdBanner", root, {0.5f, 0.0f}, {0, 0}, {kBannerWidth, kBannerHeight});
    anchor->art = strip->AddComponent<ui::Image>();
    auto* click = strip->AddComponent<ui::Button>();
    click->targetGraphic = anchor->art;
    // Not PressAd, which looks at the full-screen ad. The state is read at the time of the click,
    // so the store page belongs to the banner's current game.
    click->onClick = [this] {
        const FormatState& st = state(AdFormat::Banner);
        if (!st.visible) return;
        Queue(AdFormat::Banner, AdEvent::Clicked);
        engine_.platform.OpenURL(HouseGames()[static_cast<std::size_t>(st.game)].storeUrl);
    };
    anchor->title = AddText(RectObject(scene, "AdBannerTitle", strip, {0.5f, 0.5f}, {-120, 0}, {600, 100}),
                            "", 52.0f, Rgb(0xFFFFFF), true);
    AddText(RectObject(scene, "AdBannerPlay", strip, {1.0f, 0.5f}, {-115, 0}, {300, 90}), "Play", 48.0f,
            Rgb(0xFFFFFF), true);
    anchor->title->text.reserve(kTextRoom);
    banner_ = anchor;
    root->SetActive(false);
}

// Without a scene no tree can be built; the ad still counts as showing, and AfterLateUpdate tries
// again in each frame until there is one.
void StandInAdMediation::ShowOverlay(AdFormat format) {
    EnsureOverlay();
    if (!overlay_ || !showing_) return;
    const auto game = static_cast<std::size_t>(showing_->game);
    overlay_->art->sprite = &artwork_[game];
    overlay_->title->SetText(HouseGames()[game].title);
    overlay_->tagline->SetText(HouseGames()[game].tagline);
    overlay_->countdown->SetText("");
    (void)format;
    overlay_->gameObject()->SetActive(true);
    UpdateOverlay();
}

// Brings the close control and the countdown in line with the time shown so far. ShowOverlay calls
// it once for the first picture, AfterLateUpdate in every frame after that.
void StandInAdMediation::UpdateOverlay() {
    if (!overlay_ || !showing_) return;
    overlay_->close->SetActive(closeControlShown());
    // Whole seconds left: the text only changes once a second, so it is laid out again that often.
    const double left = showing_->config.lengthSeconds - showing_->shownFor;
    // 4.2 seconds left read as 5 and 0.3 as 1, so 0 appears only when the time is up. The cap
    // keeps the conversion to int in range for very long settings.
    const int secs = left > 0.0 ? static_cast<int>(std::min(left, 3600.0)) + 1 : 0;
    char line[48] = "";
    const bool rewarded = showingFormat_ == AdFormat::Rewarded;
    if (secs > 0)
        std::snprintf(line, sizeof line, rewarded ? "Reward in %d s" : "Ad ends in %d s", secs);
    else if (rewarded)
        std::snprintf(line, sizeof line, "Reward earned");
    // At 0 seconds a rewarded ad reads "Reward earned", while another ad's line is empty and the
    // countdown vanishes.
    if (overlay_->countdown->text != line) overlay_->countdown->SetText(line);
}

}  // namespace sdk::ads
