#include "engine/rope/RopeCursor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "engine/rope/Rope.h"
#include "engine/scene/GameObject.h"

namespace engine::rope {

Rope* RopeCursor::Target() const {
    return rope ? rope : gameObject()->GetComponent<Rope>();
}

void RopeCursor::ChangeLength(float newRestLength) {
    Rope* r = Target();
    if (!r) {
        log().Error("RopeCursor on '" + gameObject()->name +
                    "' has no rope: set RopeCursor::rope or add a Rope to its object");
        return;
    }
    if (!std::isfinite(newRestLength)) {
        log().Warning("RopeCursor on '" + gameObject()->name + "': a rest length of " +
                      std::to_string(newRestLength) + " is not a length; the rope keeps " +
                      std::to_string(r->restLength));
        return;
    }
    r->restLength = std::max(newRestLength, Rope::kMinRestLength);
}

float RopeCursor::currentLength() const {
    const Rope* r = Target();
    return r ? r->EffectiveRestLength() : 0.0f;
}

void RopeCursor::RemapReferences(const CloneMap& map) {
    if (!rope) return;
    auto it = map.find(rope->gameObject());
    if (it != map.end()) rope = it->second->GetComponent<Rope>();
}

}  // namespace engine::rope
