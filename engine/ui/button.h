#pragma once
// A pressable UI element: tints or squeezes its graphic while held and clicks on release.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace qv {

class CanvasGroup;
class RectTransform;

class Button final : public Component {
    QV_COMPONENT(Button)
public:
    bool interactable = true;
    /// The graphic that shows the state (the image on the same object when left empty).
    Handle<Graphic> targetGraphic;
    /// Multiplies the target graphic's colour by normal, pressed or disabled colour.
    bool colorTint = true;
    Color normalColor = Colors::White;
    Color pressedColor{0.8f, 0.8f, 0.8f, 1};
    Color disabledColor{0.75f, 0.75f, 0.75f, 0.5f};
    /// Scale of the button while held (1: no squeeze; 0.94 feels like a key going in).
    float pressedScale = 1;
    /// Seconds of real time a state change takes to show.
    float fadeDuration = 0.08f;

    /// A press and a release over this button.
    UiEvent onClick;
    UiEvent onPointerDown;
    UiEvent onPointerUp;

    /// Interactable here and in every canvas group above.
    bool IsInteractable() const;
    /// Held by the pointer right now.
    bool isPressed() const { return pressed_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

    /// The pointer went down on this button or left it (the UI input calls these).
    void SetPressed(bool pressed, bool pointerInside);

private:
    void ApplyState(bool instant);
    // The canvas groups on this object and above it (the first of each object's) and this
    // object's rectangle.
    struct Ancestry {
        std::vector<CanvasGroup*> groups;
        RectTransform* rect = nullptr;
    };
    const Ancestry& Refreshed() const;
    mutable FoundInTree<Ancestry> ancestry_;
    bool pressed_ = false;
    bool pointerInside_ = false;
};

}  // namespace qv
