#pragma once
// The pointer events a UI component can take. A component opts in by also deriving from the
// interfaces it handles; the event system finds the first object, going up from the one under
// the pointer, that has an enabled component with the handler.

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace engine::ui {

enum class PointerAction { Down, Move, Up };

struct PointerEventData {
    glm::vec2 position{0.0f};            ///< reference units, now
    glm::vec2 pressPosition{0.0f};       ///< reference units, where the press began
    glm::vec2 delta{0.0f};               ///< reference units moved since the previous event of this press
    GameObject* pointerPress = nullptr;  ///< the object that took the press (nullptr: none)
};

class IPointerDownHandler {
public:
    virtual void OnPointerDown(const PointerEventData& data) = 0;

protected:
    ~IPointerDownHandler() = default;
};

class IPointerUpHandler {
public:
    virtual void OnPointerUp(const PointerEventData& data) = 0;

protected:
    ~IPointerUpHandler() = default;
};

class IDragHandler {
public:
    virtual void OnDrag(const PointerEventData& data) = 0;

protected:
    ~IDragHandler() = default;
};

class IPointerClickHandler {
public:
    virtual void OnPointerClick(const PointerEventData& data) = 0;

protected:
    ~IPointerClickHandler() = default;
};

}  // namespace engine::ui
