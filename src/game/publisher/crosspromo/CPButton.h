#pragma once
// The cross-promotion button: plays a short clip of another of our studio's games and opens its
// store page when tapped. The games come from a CPVideoList; each shows with a chance in
// proportion to its weight, picked afresh whenever the button becomes visible and whenever the
// application regains focus. Losing focus or being hidden stops the clip.
//
// A clip that cannot be played (missing or damaged file) leaves the button showing its fallback
// picture, the player having logged the fault once; the tap still opens that game's page. Only
// https links are handed to the platform: anything else could start another program on the
// device, so it is refused with a warning.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/random/Random.h"
#include "engine/scene/Component.h"
#include "game/publisher/crosspromo/CPVideoList.h"

namespace engine {
namespace render {
class Picture;
}
namespace ui {
class Image;
}
namespace video {
class VideoPlayer;
}
}  // namespace engine

namespace Brinecove {

class CPButton : public engine::Cloneable<CPButton> {
public:
    CPButton() = default;
    /// A copy shares the settings and the catalogue; it registers for focus on its own Awake.
    CPButton(const CPButton& other);
    ~CPButton() override;

    static constexpr const char* kNoEntriesError = "No CP video and url found!";
    /// The operation a button may be bound to by name (the scene's own button is).
    static constexpr const char* kLinkOperation = "CPButton.linkToStore";

    // Settings.
    engine::video::VideoPlayer* _vp = nullptr;                 ///< unset: the video player on this object
    CPVideoList* _videoList = nullptr;                         ///< unset: the built-in "VideoList" is loaded
    engine::ui::Image* screen = nullptr;                       ///< shows the clip (or the fallback picture)
    const engine::render::Picture* fallbackPicture = nullptr;  ///< shown when a clip cannot play
    std::string assetDir;                                      ///< where the built-in catalogue lives
    std::string clipDir;                                       ///< where the built-in catalogue's clips live

    int _mediaIndex = 0;  ///< the entry shown, and the target of the store link

    /// Picks an entry by weight from the engine's random source and plays its clip.
    void shuffleVideo();
    void stopPlayback();
    /// Opens the link of entry `_mediaIndex` for the running platform (https only).
    void linkToStore();
    /// The application gained (true) or lost focus.
    void OnApplicationFocus(bool focused);

    /// The catalogue in use (after filtering), or nullptr.
    const CPVideoList* videoList() const { return _videoList; }
    /// Links handed to the platform so far, oldest first.
    const std::vector<std::string>& linksOpened() const { return linksOpened_; }
    /// {"list": [...], "current": {...} or null, "frame", "playing", "fallback", "linksOpened"}.
    nlohmann::json ToJson() const;

    const char* TypeName() const override { return "CPButton"; }
    void Fields(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void Filter();
    void ShowPicture();

    std::unique_ptr<CPVideoList> builtIn_;  ///< the built-in catalogue, when this button loaded it
    int focusListener_ = 0;
    bool ready_ = false;  ///< creation succeeded: there are entries to show
    std::vector<std::string> linksOpened_;
    /// The pick's own stream of the engine's seeded source (made on Awake): the game's other draws
    /// keep the sequence every seeded run had before the button existed.
    engine::Random random_;
};

}  // namespace Brinecove
