#pragma once
// The base of the game's managers: one live instance per class, found or created on first use.
//
//   class Profile : public Singleton<Profile> { QV_COMPONENT(Profile) ... };
//   Profile::Instance()->SetCoins(10);
//
// A derived class that overrides OnDestroy or OnApplicationQuit must call the base version, which
// switches the class into its shutting-down state.
#include <functional>
#include <mutex>
#include <string>
#include <typeindex>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace qv {
class Scene;
}

namespace game {

namespace singleton_detail {
/// True once the class has been destroyed or the app has begun to quit in the current world.
/// The state belongs to the running world (one app run), so a new world starts afresh.
bool IsShuttingDown(std::type_index type);
/// Marks `type` in the world that owns `scene` (a world being torn down while a newer one is
/// already current marks nothing in the newer one).
void MarkShuttingDown(std::type_index type, const qv::Scene* scene);
/// Logs "[Singleton] Instance '<name>' already destroyed. Returning null."
void WarnDestroyed(const std::string& typeName);
/// The first component of `type` on an active object in the loaded scenes (persistent included).
qv::Component* FindActive(const std::function<qv::Component*(qv::GameObject&)>& pick);
/// A new inactive root object named "<typeName> (Singleton)", already persistent across loads.
qv::GameObject* CreateHost(const std::string& typeName);
}  // namespace singleton_detail

template <class T>
class Singleton : public qv::Component {
public:
    /// The single instance of T: the live one, else an active one found in the loaded scenes, else
    /// a new persistent object carrying a T. None (with a warning) once T is shutting down.
    static T* Instance() {
        if (ShuttingDown()) {
            singleton_detail::WarnDestroyed(T::StaticType().name);
            return nullptr;
        }
        std::lock_guard<std::recursive_mutex> lock(m_Lock());
        if (T* live = m_Instance.Get()) return live;
        qv::Component* found = singleton_detail::FindActive(
            [](qv::GameObject& g) -> qv::Component* { return g.GetComponent<T>(); });
        if (found) {
            m_Instance = static_cast<T*>(found);
            return m_Instance.Get();
        }
        // The host stays inactive until the instance is known, so a T whose Awake reaches its
        // own accessor gets itself rather than a second copy.
        qv::GameObject* host = singleton_detail::CreateHost(T::StaticType().name);
        T* created = host->AddComponent<T>();
        m_Instance = created;
        host->SetActive(true);
        return m_Instance.Get();
    }

    /// The instance, or none without a warning while T is shutting down: for callers that may run
    /// during teardown (a destructor, a late callback) and then have nothing to do.
    static T* Live() { return ShuttingDown() ? nullptr : Instance(); }

    /// The class's shutting-down flag: set when the app quits or any instance of T is destroyed.
    static bool ShuttingDown() { return singleton_detail::IsShuttingDown(typeid(T)); }

    void OnDestroy() override { singleton_detail::MarkShuttingDown(typeid(T), SceneOf(this)); }
    void OnApplicationQuit() override {
        singleton_detail::MarkShuttingDown(typeid(T), SceneOf(this));
    }

private:
    static const qv::Scene* SceneOf(const qv::Component* c) {
        return c->gameObject() ? c->gameObject()->scene() : nullptr;
    }
    /// The live instance, or none.
    static inline qv::Handle<T> m_Instance;
    /// Taken around lookup and creation; recursive so that creation may re-enter the accessor.
    static std::recursive_mutex& m_Lock() {
        static std::recursive_mutex lock;
        return lock;
    }
};

}  // namespace game
