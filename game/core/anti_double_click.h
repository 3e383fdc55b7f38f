#pragma once
// Lets a button take one tap per `antiTime` seconds: after a click its graphic stops catching
// the pointer until the time has run out.
#include "engine/core/component.h"

namespace qv {
class Graphic;
}

namespace game {

class AntiDoubleClick : public qv::Component {
    QV_COMPONENT(AntiDoubleClick)
public:
    /// Seconds during which further taps are ignored.
    float antiTime = 1;
    /// Seconds left before the graphic catches the pointer again.
    float timeSinceAnti = 0;

    /// The object was clicked: ignore touches for antiTime seconds.
    void OnPointerClick();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    /// The graphic of this object, taken when the component is created.
    qv::Handle<qv::Graphic> graphic_;
    int clickToken_ = 0;
};

}  // namespace game
