#pragma once
// Between the controller's object and the body: finds or replaces the body, puts on the looks
// chosen in the shop whenever they change, applies the start-of-level size and sets the
// animator's movement flags.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/game_event.h"

namespace qv {
struct Prefab;
}

namespace game {

class Player;

class PlayerLoader : public qv::Component {
    QV_COMPONENT(PlayerLoader)
public:
    /// The body; found among the children when first needed.
    qv::Handle<Player> player;
    /// Template of a fresh body (replaces a dead one at InitPlayer).
    std::shared_ptr<qv::Prefab> DefaultPrefab;
    /// The movement flag now set.
    std::string lastTriggerName;

    Player* GetPlayer();
    /// Looks, start size and the look-change listener.
    void InitPlayer();
    /// Listener of OnLookChange; a parameter that is not a text means every look.
    void ChangeLook(GameEvent e, qv::Component* sender, const EventParam& id);
    void Run() { SetAnimTrigger("run"); }
    void Idle() { SetAnimTrigger("idle"); }
    void Jump() { SetAnimTrigger("jump"); }
    void Slide() { SetAnimTrigger("slide"); }
    /// Clears the previous movement flag and sets `triggerName`; ignored on a dead body.
    void SetAnimTrigger(const std::string& triggerName);

    void Start() override;
    void OnDisable() override;

private:
    void StopListening();
    bool listening_ = false;
};

}  // namespace game
