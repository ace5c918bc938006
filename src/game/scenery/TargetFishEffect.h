#pragma once
// Data only: a flag on the target's gold burst. Nothing reads or writes it during play.

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

class TargetFishEffect : public engine::Cloneable<TargetFishEffect> {
public:
    bool isMove = false;

    const char* TypeName() const override { return "TargetFishEffect"; }
    void Fields(engine::FieldVisitor& v) override { v.Field("isMove", isMove); }
};
