/*
 * Looks its rope up afresh on each call, then stores a new rest length in it or reads the current
 * one. No pointer is cached, so a rope assigned between two calls is used by the next.
 */
#include "engine/rope/RopeCursor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "engine/rope/Rope.h"
#include "engine/scene/Fields.h"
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
    // std::max hands a NaN first argument straight back, so the finite check has to come first. A
    // request of -3 is stored as 0.05.
    r->restLength = std::max(newRestLength, Rope::kMinRestLength);
}

float RopeCursor::currentLength() const {
    const Rope* r = Target();
    return r ? r->EffectiveRestLength() : 0.0f;
}

void RopeCursor::Fields(FieldVisitor& v) {
    v.Ref("rope", rope, RefShow::RemapOnly);
}

}  // namespace engine::rope
