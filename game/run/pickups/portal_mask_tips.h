#pragma once
// Overlays of the portal crossing and the transformation phase: a full-screen fade while the
// character goes through a portal, and the tap-to-stop hint while the body swings.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "game/core/game_event.h"

namespace qv {
class Image;
}

namespace game {

class PortalMaskTips : public qv::Component {
    QV_COMPONENT(PortalMaskTips)
public:
    /// The full-screen image faded in and out.
    qv::Handle<qv::Image> image;

    void OnPortalBegin(GameEvent e, qv::Component* sender, const EventParam& param);
    void OnPortalEnd(GameEvent e, qv::Component* sender, const EventParam& param);

    void Awake() override;
    void OnDestroy() override;

private:
    qv::Tween fade_;
};

class TransTips : public qv::Component {
    QV_COMPONENT(TransTips)
public:
    void OnTransBegin(GameEvent e, qv::Component* sender, const EventParam& param);
    void OnTransEnd(GameEvent e, qv::Component* sender, const EventParam& param);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
