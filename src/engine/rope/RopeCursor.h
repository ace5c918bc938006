#pragma once
// The length controller of a rope: the one handle through which game code lengthens the line for a
// far shot and shortens it again on retrieval. The change takes effect from the next fixed step:
// every segment of the chain is rescaled and the joint's lengths are reset; on a simulated end that is
// now too far out the spring draws it in over the following steps, so a shortened line reels its
// harpoon in rather than teleporting it, and a lengthened one lets it sink to the new length.

#include "engine/scene/Component.h"

namespace engine::rope {

class Rope;

class RopeCursor : public Cloneable<RopeCursor> {
public:
    const char* TypeName() const override { return "RopeCursor"; }
    void Fields(FieldVisitor& v) override;

    /// The rope this cursor changes (not owned). nullptr: the Rope on the cursor's own object.
    Rope* rope = nullptr;

    /// Sets the rope's rest length to `newRestLength` world units, at once. Lengths below
    /// Rope::kMinRestLength count as that; a length that is not a finite number is refused with a
    /// warning and changes nothing. Legal while the rope is inactive (it takes the length when it runs).
    /// With no rope it logs an error and does nothing.
    void ChangeLength(float newRestLength);
    /// The rope's rest length now, as the rope uses it (world units); 0 when there is no rope.
    float currentLength() const;

private:
    Rope* Target() const;
};

}  // namespace engine::rope
