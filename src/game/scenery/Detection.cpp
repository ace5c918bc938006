/*
 * Shows the linked fish to the field visitor by name.
 */
#include "game/scenery/Detection.h"

#include "engine/scene/Fields.h"
#include "game/hunting/Fish.h"

void Detection::Fields(engine::FieldVisitor& v) {
    v.Ref("fish", fish, engine::RefShow::Named);
}
