/*
 * Turns an impact strength into fixed text for logs and dumps, with "Unknown" for values outside
 * the enum.
 */
#include "engine/platform/HapticBackend.h"

namespace engine {

const char* HapticImpactName(HapticImpact impact) {
    switch (impact) {
        case HapticImpact::Light:
            return "Light";
        case HapticImpact::Medium:
            return "Medium";
        case HapticImpact::Heavy:
            return "Heavy";
    }
    return "Unknown";
}

}  // namespace engine
