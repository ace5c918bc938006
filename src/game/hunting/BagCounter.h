#pragma once
// The bag on the aiming interface: how many fish the harpoon has and how many it holds ("1 / 2")
// from the aim until the catch is shown, and "FULL" once the bag is full and the rest of the
// flight can catch nothing. A bait shot catches nothing at all, so it shows none.
//
// It sits just above the retrieve button rather than on the harpoon: during the flight the camera
// swings and the harpoon turns, and a label riding it would turn or slide behind the fish it
// strikes; above the button it stays level and readable, and "FULL" is then right where the thumb
// must go next.

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

class BagCounter : public engine::Cloneable<BagCounter> {
public:
    engine::GameObject* pill = nullptr;      ///< scene-set: the shown part, a child of this object
    engine::ui::Text* countText = nullptr;   ///< scene-set: "1 / 2" or "FULL"
    engine::GameObject* fullMark = nullptr;  ///< scene-set: the pill's look while full (optional)

    /// What the counter reads for `caught` fish of `limit`: "FULL" at or past the limit (and a
    /// limit above 0), otherwise "caught / limit". Written into `out` (at least 24 bytes).
    static void Format(int caught, int limit, char* out, std::size_t size);

    const char* TypeName() const override { return "BagCounter"; }
    void Fields(engine::FieldVisitor& v) override;

protected:
    void LateUpdate() override;

private:
    int shownCaught_ = -1;
    int shownLimit_ = -1;
};
