/*
 * Prepares portal pairs and steps a bonus level through them. BonusLevel opens the entry pair at
 * Start; a teleport-end event carrying true replaces it with the exit pair, and any other one
 * hides the exit pair. Init gives each view its camera and sky before it opens the ends. The
 * static levelSky is shared by all portals, so the road's sky is still known after a crossing has
 * changed the world's.
 */
#include "game/run/pickups/portal.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/run/camera_controller.h"
#include "game/run/pickups/portal_transition.h"
#include "game/run/pickups/portal_view.h"

namespace game {

QV_REFLECT(Portal) {
    t.Field("portal1", &Portal::portal1)
        .Field("portal2", &Portal::portal2)
        .Field("portalView1", &Portal::portalView1)
        .Field("portalView2", &Portal::portalView2)
        .Field("portalOptimization1", &Portal::portalOptimization1)
        .Field("portalOptimization2", &Portal::portalOptimization2)
        .Field("bonusSkyBox", &Portal::bonusSkyBox)
        .Field("isEnterPortal", &Portal::isEnterPortal)
        .Method("Init", &Portal::Init);
}

QV_REFLECT(BonusLevel) {
    t.Field("portalEnter", &BonusLevel::portalEnter)
        .Field("portalOut", &BonusLevel::portalOut)
        .Field("adsIcon", &BonusLevel::adsIcon);
}

namespace {
// Tries the manager's camera controller, then the static controller instance, then the engine's
// main camera. A controller without a Camera component falls through to the next choice.
qv::Camera* MainCamera() {
    if (!GameManager::ShuttingDown())
        if (GameManager* manager = GameManager::Instance())
            if (CameraController* cc = manager->cameraController.Get())
                if (auto* cam = cc->GetComponent<qv::Camera>()) return cam;
    if (CameraController* cc = CameraController::Instance.Get())
        if (auto* cam = cc->GetComponent<qv::Camera>()) return cam;
    return qv::Camera::main();
}
}  // namespace

void Portal::Init() {
    // Fills the shared sky only when none is stored, so an Init made under another sky doesn't
    // overwrite it.
    if (!levelSky) levelSky = qv::RenderSettings::skybox();
    qv::Camera* main = MainCamera();
    if (PortalView* v = portalView1.Get()) {
        v->SetPlayerCamera(main);
        v->SetSky(bonusSkyBox ? bonusSkyBox : levelSky);
    }
    if (PortalView* v = portalView2.Get()) {
        v->SetPlayerCamera(main);
        // The second view gets whatever sky is active at this moment, not levelSky.
        v->SetSky(qv::RenderSettings::skybox());
    }
    if (PortalOptimization* o = portalOptimization1.Get()) o->SetMainCamera(main);
    if (PortalOptimization* o = portalOptimization2.Get()) o->SetMainCamera(main);
    if (PortalTransition* p = portal1.Get()) p->OpenPortal();
    if (PortalTransition* p = portal2.Get()) p->OpenPortal();
}

void BonusLevel::OnEnable() {
    if (Portal* out = portalOut.Get()) out->gameObject()->SetActive(false);
}

void BonusLevel::Start() {
    // Overwrites the value a previous level left in the static. It must come before enter->Init(),
    // which keeps a sky that is already stored.
    Portal::levelSky = qv::RenderSettings::skybox();
    if (Portal* enter = portalEnter.Get()) {
        enter->gameObject()->SetActive(true);
        enter->Init();
    }
    if (EventManager* bus = EventManager::Live()) {
        bus->AddListener(GameEvent::OnPortalTeleportBegin,
                         OnEvent(this, &BonusLevel::OnTeleportBegin));
        bus->AddListener(GameEvent::OnPortalTeleportEnd, OnEvent(this, &BonusLevel::OnTeleportEnd));
        listening_ = true;
    }
}

void BonusLevel::OnDisable() {
    // True only if Start found a live bus, so nothing is removed that was never added.
    if (!listening_) return;
    listening_ = false;
    if (EventManager* bus = EventManager::Live()) {
        bus->RemoveEvent(GameEvent::OnPortalTeleportBegin,
                         OnEvent(this, &BonusLevel::OnTeleportBegin));
        bus->RemoveEvent(GameEvent::OnPortalTeleportEnd, OnEvent(this, &BonusLevel::OnTeleportEnd));
    }
}

void BonusLevel::OnTeleportBegin(GameEvent, qv::Component*, const EventParam& param) {
    // A null pointer means the event carried something other than a bool, which counts as not
    // entering.
    const bool* entering = std::get_if<bool>(&param);
    if (entering && *entering)
        if (qv::GameObject* icon = adsIcon.Get()) icon->SetActive(false);
}

// Moves on to the next pair once the traveller has arrived. The exit pair is initialised here
// rather than at Start, so its second view picks up the sky in use now.
void BonusLevel::OnTeleportEnd(GameEvent, qv::Component*, const EventParam& param) {
    const bool* entering = std::get_if<bool>(&param);
    if (entering && *entering) {
        if (Portal* enter = portalEnter.Get()) enter->gameObject()->SetActive(false);
        if (Portal* out = portalOut.Get()) {
            // OnEnable hid this pair at the start, so it has to be activated before its ends open.
            out->gameObject()->SetActive(true);
            out->Init();
        }
    } else if (Portal* out = portalOut.Get()) {
        out->gameObject()->SetActive(false);
    }
}

}  // namespace game
