#pragma once
// Data only: names the Fish its object belongs to. Nothing reads or writes it during play.

#include "engine/scene/Component.h"

class Fish;

class Detection : public engine::Cloneable<Detection> {
public:
    Fish* fish = nullptr;  ///< scene-set

    const char* TypeName() const override { return "Detection"; }
    void Fields(engine::FieldVisitor& v) override;
};
