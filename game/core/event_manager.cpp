/*
 * Keeps a shared list of listeners for each game event and calls them synchronously when that
 * event is posted. Adding creates the list on demand, while removing a single listener can leave
 * an empty list in the map until the sweep that Awake ties to scene loads drops it. Dispatch and
 * removal work on the same list object, so a running loop sees changes its listeners make.
 */
#include "game/core/event_manager.h"

#include "engine/core/reflection_json.h"
#include "engine/core/scene.h"

namespace game {

QV_REFLECT(EventManager) {}

OnEvent OnEvent::Bind(const void* owner, std::string key, Fn fn) {
    OnEvent e;
    e.target_ = owner;
    e.key_ = std::move(key);
    e.fn_ = std::move(fn);
    return e;
}

void EventManager::Awake() {
    sceneLoadedToken_ = qv::SceneManager::AddSceneLoaded(
        [this](qv::Scene*, qv::LoadSceneMode) { RemoveRedundancies(); });
}

void EventManager::OnDestroy() {
    // The callback captures this object, so it must be unhooked before the object goes away; token
    // 0 means nothing is registered.
    if (sceneLoadedToken_) qv::SceneManager::RemoveSceneLoaded(sceneLoadedToken_);
    sceneLoadedToken_ = 0;
    Singleton::OnDestroy();
}

void EventManager::AddListener(GameEvent Event_Type, OnEvent Listener) {
    auto& list = Listeners[Event_Type];
    if (!list) list = std::make_shared<ListenerList>();
    list->push_back(std::move(Listener));
}

void EventManager::PostNotification(GameEvent Event_Type, qv::Component* Sender,
                                    const EventParam& Param) {
    auto it = Listeners.find(Event_Type);
    if (it == Listeners.end()) return;
    // If a listener removes the whole entry, this reference lets the loop finish the old list,
    // while listeners added afterwards go into a new one.
    std::shared_ptr<ListenerList> list = it->second;
    for (size_t i = 0; i < list->size(); ++i) {
        // The call may remove this very listener; keep it alive until it returns.
        OnEvent listener = (*list)[i];
        listener(Event_Type, Sender, Param);
    }
}

void EventManager::RemoveEvent(GameEvent Event_Type, const OnEvent& onEvent) {
    auto it = Listeners.find(Event_Type);
    if (it == Listeners.end()) return;
    auto& list = *it->second;
    for (auto l = list.begin(); l != list.end(); ++l)
        if (*l == onEvent) {
            // Erasing invalidates the loop's iterator, so the method returns at once.
            list.erase(l);
            return;
        }
}

void EventManager::RemoveEvent(GameEvent Event_Type) {
    Listeners.erase(Event_Type);
}

void EventManager::RemoveRedundancies() {
    std::map<GameEvent, std::shared_ptr<ListenerList>> kept;
    for (auto& [event, list] : Listeners)
        if (!list->empty()) kept.emplace(event, list);
    Listeners = std::move(kept);
}

int EventManager::ListenerCount(GameEvent e) const {
    auto it = Listeners.find(e);
    return it == Listeners.end() ? 0 : int(it->second->size());
}

}  // namespace game
