#pragma once
// Keeps its scene object alive across scene switches (the object must be a root: a kept child of
// a destroyed parent would go with it).

#include "engine/scene/Component.h"

namespace Brinecove {

class DonDestroyObj : public engine::Cloneable<DonDestroyObj> {
public:
    const char* TypeName() const override { return "DonDestroyObj"; }

protected:
    void Awake() override;
};

}  // namespace Brinecove
