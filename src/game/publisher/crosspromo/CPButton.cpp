#include "game/publisher/crosspromo/CPButton.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"

namespace Brinecove {

namespace {

/// Names the button's stream of the engine's random source ("CP").
constexpr std::uint64_t kRandomSalt = 0x4350;

bool IsHttps(const std::string& url) {
    constexpr std::string_view kScheme = "https://";
    if (url.size() <= kScheme.size()) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (static_cast<char>(std::tolower(static_cast<unsigned char>(url[i]))) != kScheme[i]) return false;
    // A link with spaces or control characters is no link a store would give.
    return std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

}  // namespace

CPButton::CPButton(const CPButton& other)
    : engine::Cloneable<CPButton>(other),
      _vp(other._vp),
      _videoList(other._videoList),
      screen(other.screen),
      fallbackPicture(other.fallbackPicture),
      assetDir(other.assetDir),
      clipDir(other.clipDir),
      _mediaIndex(other._mediaIndex) {
    if (other.builtIn_ && other._videoList == other.builtIn_.get()) {
        builtIn_ = std::make_unique<CPVideoList>(*other.builtIn_);
        _videoList = builtIn_.get();
    }
}

CPButton::~CPButton() {
    if (focusListener_ != 0 && gameObject()) engine().platform.RemoveFocusListener(focusListener_);
}

void CPButton::Fields(engine::FieldVisitor& v) {
    v.Ref("_vp", _vp, engine::RefShow::RemapOnly);
    v.Ref("screen", screen, engine::RefShow::RemapOnly);
    v.Field("_mediaIndex", _mediaIndex);
    v.Computed("count", [&] { return _videoList ? _videoList->count() : 0; });
    v.Field("linksOpenedCount", static_cast<int>(linksOpened_.size()));
}

void CPButton::Awake() {
    random_ = engine().random.Stream(kRandomSalt);
    // 1. The catalogue: the built-in one unless the scene gave one.
    if (!_videoList) {
        auto loaded = std::make_unique<CPVideoList>();
        if (loaded->Load(assetDir + "/" + CPVideoList::kBuiltInFile, clipDir, log())) {
            builtIn_ = std::move(loaded);
            _videoList = builtIn_.get();
        }
    }
    // 2. The player on this object unless one was named.
    if (!_vp) _vp = gameObject()->GetComponent<engine::video::VideoPlayer>();
    // 3. and 4. Usable entries only, heaviest first.
    if (_videoList) Filter();
    // 5. Nothing to show: the button goes. Scene objects are never destroyed during play, so it is
    // deactivated for good instead, which hides it and stops everything on it alike.
    if (!_videoList || _videoList->list.empty() || !_vp) {
        log().Error(kNoEntriesError);
        gameObject()->SetActive(false);
        return;
    }
    ready_ = true;
    // Every clip the button may show is opened now, while the scene wakes: a pick in play then
    // only rewinds one, instead of reading its file and building its decoder in the middle of a frame.
    for (const VideoAndUrl& entry : _videoList->list) _vp->Prepare(&entry.videoClip);
    // 6. The tap. A button the scene bound to the operation by name reaches linkToStore already.
    if (auto* button = gameObject()->GetComponentInChildren<engine::ui::Button>();
        button && button->operation != kLinkOperation) {
        auto previous = std::move(button->onClick);
        button->onClick = [this, previous = std::move(previous)] {
            if (previous) previous();
            linkToStore();
        };
    }
    focusListener_ =
        engine().platform.AddFocusListener([this](bool focused) { OnApplicationFocus(focused); });
}

void CPButton::Filter() {
    auto& list = _videoList->list;
    // From the last entry to the first, as the warnings of a long list read best in that order too.
    for (std::size_t i = list.size(); i-- > 0;) {
        const VideoAndUrl& entry = list[i];
        if (entry.url().empty() || !entry.hasClip) {
            log().Warning("Removing " + entry.name + " because it does not contain store url or video");
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const VideoAndUrl& a, const VideoAndUrl& b) { return a.weight > b.weight; });
}

void CPButton::OnEnable() {
    if (ready_) shuffleVideo();
}

void CPButton::OnDisable() {
    stopPlayback();
}

void CPButton::Update() {
    // A clip that turns out damaged halfway stops its player; the button then shows its fallback.
    if (screen && _vp && _vp->failed() && screen->sprite != fallbackPicture) ShowPicture();
}

void CPButton::OnApplicationFocus(bool focused) {
    if (!ready_) return;
    if (!focused) {
        stopPlayback();
    } else if (isActiveAndEnabled()) {
        shuffleVideo();
    }
}

void CPButton::shuffleVideo() {
    if (!_videoList || _videoList->list.empty() || !_vp) return;
    const auto& list = _videoList->list;
    float total = 0.0f;
    for (const VideoAndUrl& e : list) total += e.weight;
    float r = random_.Range(0.0f, total);
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const float w = list[static_cast<std::size_t>(i)].weight;
        if (r < w) {
            _mediaIndex = i;
            break;
        }
        r -= w;
    }
    // r equal to the total (or rounding) picks nothing: the entry shown before stays.
    if (_mediaIndex < 0 || _mediaIndex >= _videoList->count()) _mediaIndex = 0;
    _vp->SetClip(&_videoList->Item(_mediaIndex).videoClip);
    _vp->Play();
    ShowPicture();
}

void CPButton::ShowPicture() {
    if (!screen || !_vp) return;
    screen->sprite = _vp->failed() ? fallbackPicture : &_vp->texture();
}

void CPButton::stopPlayback() {
    if (_vp) _vp->Stop();
}

void CPButton::linkToStore() {
    if (!_videoList || _mediaIndex < 0 || _mediaIndex >= _videoList->count()) return;
    const VideoAndUrl& entry = _videoList->Item(_mediaIndex);
    const std::string& link = entry.url();
    if (!IsHttps(link)) {
        log().Warning("Not opening the store link of " + entry.name + ": only https links are opened");
        return;
    }
    linksOpened_.push_back(link);
    engine().platform.OpenURL(link);
}

nlohmann::json CPButton::ToJson() const {
    nlohmann::json list = nlohmann::json::array();
    if (_videoList)
        for (const VideoAndUrl& e : _videoList->list)
            list.push_back(
                {{"name", e.name}, {"clip", e.videoClip.name}, {"weight", e.weight}, {"url", e.url()}});
    nlohmann::json current = nullptr;
    if (ready_ && _videoList && _mediaIndex >= 0 && _mediaIndex < _videoList->count()) {
        const VideoAndUrl& e = _videoList->Item(_mediaIndex);
        current = {{"index", _mediaIndex}, {"name", e.name}, {"url", e.url()}};
    }
    return {{"list", std::move(list)},          {"current", std::move(current)},
            {"frame", _vp ? _vp->frame() : -1}, {"playing", _vp && _vp->isPlaying()},
            {"fallback", _vp && _vp->failed()}, {"linksOpened", linksOpened_}};
}

}  // namespace Brinecove
