#pragma once
// What the small city things share: they wait hidden for the player to enter the city, and reach
// the player and managers only while those still live.
#include "game/core/game_event.h"

namespace qv {
class Component;
}

namespace game {

class GameManager;
class Player;

/// The game manager, or none while it shuts down.
GameManager* LiveGameManager();
/// The current player's body, or none.
Player* CurrentPlayer();

/// Listens to OnSetInCity for its owner and stops when the owner goes; the owner hides itself
/// at once and shows itself when the event comes.
class CityEntryListener {
public:
    template <class T>
    void Start(T* owner, void (T::*handler)(GameEvent, qv::Component*, const EventParam&));
    template <class T>
    void Stop(T* owner, void (T::*handler)(GameEvent, qv::Component*, const EventParam&));

private:
    bool listening_ = false;
};

}  // namespace game

#include "game/core/event_manager.h"

namespace game {

template <class T>
void CityEntryListener::Start(T* owner,
                              void (T::*handler)(GameEvent, qv::Component*, const EventParam&)) {
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(GameEvent::OnSetInCity, OnEvent(owner, handler));
        listening_ = true;
    }
}

template <class T>
void CityEntryListener::Stop(T* owner,
                             void (T::*handler)(GameEvent, qv::Component*, const EventParam&)) {
    if (!listening_ || EventManager::ShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance())
        bus->RemoveEvent(GameEvent::OnSetInCity, OnEvent(owner, handler));
    listening_ = false;
}

}  // namespace game
