#pragma once
// The "+N" that rises from the point of each catch with the fish's value and fades away. A fixed
// set of world texts made with the scene is used round-robin: the oldest still rising is reused
// when a bag catches faster than they fade, so a catch never makes an object or a string.

#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine::render {
class WorldText;
}

class CatchPopup : public engine::Cloneable<CatchPopup> {
public:
    /// The one in the scene (set on Awake); nullptr when the scene has none.
    static CatchPopup* instance;

    /// The pop-ups (scene-set, hidden until shown); their objects stand in the world. A pop-up's first
    /// child may carry a second world text, drawn under it as its shadow.
    std::vector<engine::render::WorldText*> popups;
    float riseUnits = 1.6f;                    ///< world units a pop-up rises
    float seconds = 0.9f;                      ///< scaled seconds it lives
    float fadeFrom = 0.4f;                     ///< share of its life after which it fades out
    engine::render::Color colour{1.0f};        ///< an ordinary catch
    engine::render::Color targetColour{1.0f};  ///< the target species
    float targetScale = 1.3f;                  ///< the target's pop-up is this much larger
    float shadowAlpha = 0.6f;                  ///< of the dark copy behind each text (its first child)

    /// Shows "+value" at world point `at` (z is kept) rising and fading; `isTarget` draws it in the
    /// target's colour and size. Without pop-ups nothing shows.
    void Show(glm::vec3 at, int value, bool isTarget);

    /// Pop-ups shown since the scene started.
    int shownCount() const { return shown_; }

    ~CatchPopup() override;
    const char* TypeName() const override { return "CatchPopup"; }
    void Fields(engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    std::size_t next_ = 0;
    int shown_ = 0;
};
