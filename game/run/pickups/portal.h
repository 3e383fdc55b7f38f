#pragma once
// A pair of portal ends set up as one unit: its two views, their culling and the skies they
// show; Init opens both ends. BonusLevel chains an entry pair into a bonus area and an exit pair
// back to the road.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/game_event.h"

namespace qv {
class GameObject;
struct SkyMaterial;
}  // namespace qv

namespace game {

class PortalOptimization;
class PortalTransition;
class PortalView;

class Portal : public qv::Component {
    QV_COMPONENT(Portal)
public:
    qv::Handle<PortalTransition> portal1;
    qv::Handle<PortalTransition> portal2;
    qv::Handle<PortalView> portalView1;
    qv::Handle<PortalView> portalView2;
    qv::Handle<PortalOptimization> portalOptimization1;
    qv::Handle<PortalOptimization> portalOptimization2;
    /// The sky seen through the first end (the bonus area's sky for an entry pair); none means
    /// the level's own sky.
    std::shared_ptr<qv::SkyMaterial> bonusSkyBox;
    /// This pair leads into the bonus area.
    bool isEnterPortal = false;

    void Init();

    /// The sky of the level before any portal changed it.
    static inline std::shared_ptr<qv::SkyMaterial> levelSky;
};

class BonusLevel : public qv::Component {
    QV_COMPONENT(BonusLevel)
public:
    qv::Handle<Portal> portalEnter;
    qv::Handle<Portal> portalOut;
    /// Shown on the entry portal until it is crossed.
    qv::Handle<qv::GameObject> adsIcon;

    void OnTeleportBegin(GameEvent e, qv::Component* sender, const EventParam& param);
    void OnTeleportEnd(GameEvent e, qv::Component* sender, const EventParam& param);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    bool listening_ = false;
};

}  // namespace game
