#pragma once
// The pointer over the UI: which element is under it, presses and clicks of buttons.
#include <string_view>

#include "engine/math/math.h"

namespace qv {

class Button;
class GameObject;
class Graphic;
class RectTransform;

/// The topmost element that catches the pointer at a point.
struct UiHit {
    Graphic* graphic = nullptr;
    /// The nearest enabled button at or above the graphic, if any.
    Button* button = nullptr;
    /// The button would respond (it and every canvas group on the way are interactable).
    bool interactable = false;
};

class UiInput {
public:
    /// The topmost raycast target at `screenPoint` (window pixels, origin bottom left) over all
    /// active canvases. Graphics under a group with blocksRaycasts off are not targets.
    static UiHit Raycast(Vec2 screenPoint);
    /// The pointer is over an element that catches it: game code ignores such touches.
    static bool IsPointerOverUi();
    static bool IsPointerOverUi(Vec2 screenPoint);
    /// The press now in progress started on the UI (so its drag is not the game's either). Set
    /// by the UI system after Update: on the frame of the press itself ask IsPointerOverUi.
    static bool pressStartedOverUi();
    /// The button held by the pointer, or none.
    static Button* pressedButton();

    /// Clicks a button as a tap would: pointer-down, pointer-up and click events. False (and no
    /// events) when the button is inactive, disabled or not interactable.
    static bool Press(Button* button);
    /// Clicks the button on `object`; false when it has none or it cannot be clicked.
    static bool ClickButton(GameObject* object);
    /// Clicks the button on the active object found by name or slash path.
    static bool ClickButton(std::string_view nameOrPath);
    /// The centre of an element in window pixels, for feeding a real tap at it.
    static Vec2 ScreenCenter(const RectTransform& element);

    /// One frame of pointer events (the UI system calls it after Update).
    static void ProcessPointer();
    /// Forgets any press in progress (a new world).
    static void Reset();
};

/// Clicks the named button (tests and the headless harness).
inline bool ClickButton(GameObject* object) {
    return UiInput::ClickButton(object);
}

}  // namespace qv
