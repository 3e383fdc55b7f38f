#pragma once
// The game's event bus: synchronous publish/subscribe keyed by GameEvent.
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "game/core/game_event.h"
#include "game/core/singleton.h"

namespace game {

/// A listener: called with (event, sender, parameter). Two listeners are equal when they are
/// bound to the same object and the same method (or, for Bind, the same owner and key).
class OnEvent {
public:
    using Fn = std::function<void(GameEvent, qv::Component*, const EventParam&)>;

    OnEvent() = default;
    template <class C>
    OnEvent(C* target, void (C::*method)(GameEvent, qv::Component*, const EventParam&))
        : target_(target), kind_(typeid(method)) {
        static_assert(sizeof(method) <= sizeof(MethodKey), "member pointer too large");
        std::memcpy(method_.data(), &method, sizeof(method));
        fn_ = [target, method](GameEvent e, qv::Component* s, const EventParam& p) {
            (target->*method)(e, s, p);
        };
    }
    OnEvent(void (*fn)(GameEvent, qv::Component*, const EventParam&))
        : target_(reinterpret_cast<const void*>(fn)), kind_(typeid(fn)), fn_(fn) {}

    /// Any callable; `owner` and `key` stand for "the object and the method".
    static OnEvent Bind(const void* owner, std::string key, Fn fn);

    void operator()(GameEvent e, qv::Component* sender, const EventParam& param) const {
        if (fn_) fn_(e, sender, param);
    }
    bool operator==(const OnEvent& o) const {
        return target_ == o.target_ && kind_ == o.kind_ && method_ == o.method_ && key_ == o.key_;
    }

private:
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
    const void* target_ = nullptr;
    std::type_index kind_ = typeid(void);
    MethodKey method_{};
    std::string key_;
    Fn fn_;
};

class EventManager : public Singleton<EventManager> {
    QV_COMPONENT(EventManager)
public:
    using ListenerList = std::vector<OnEvent>;
    /// Event -> its listeners in the order they were added. A list is shared so that a dispatch in
    /// progress keeps walking it even when the entry is removed under it.
    std::map<GameEvent, std::shared_ptr<ListenerList>> Listeners;

    /// Appends the listener to the event's list (creating it). Adding twice calls it twice.
    void AddListener(GameEvent Event_Type, OnEvent Listener);
    /// Calls the event's listeners in order. The list's length is read again before each call:
    /// a listener added now is called in this dispatch; a listener removing itself makes the next
    /// one slide into its slot and be skipped. A listener's exception ends the dispatch and
    /// reaches the poster.
    void PostNotification(GameEvent Event_Type, qv::Component* Sender,
                          const EventParam& Param = {});
    /// Posts through the instance (made when there is none yet); nothing once it is shut down.
    static void Post(GameEvent Event_Type, qv::Component* Sender, const EventParam& Param = {}) {
        if (EventManager* bus = Instance()) bus->PostNotification(Event_Type, Sender, Param);
    }
    /// Removes the first listener equal to `onEvent`; nothing when there is none.
    void RemoveEvent(GameEvent Event_Type, const OnEvent& onEvent);
    /// Removes the event's entry with all its listeners.
    void RemoveEvent(GameEvent Event_Type);
    /// Drops the entries whose lists are empty. Runs after each scene load.
    void RemoveRedundancies();

    bool HasEntry(GameEvent e) const { return Listeners.count(e) > 0; }
    int ListenerCount(GameEvent e) const;

    void Awake() override;
    void OnDestroy() override;

private:
    int sceneLoadedToken_ = 0;
};

}  // namespace game
