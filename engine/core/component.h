#pragma once
// Components: the behaviour attached to game objects, with the engine's lifecycle.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace qv {

class GameObject;
class Transform;
class Collider;
struct TypeInfo;
template <class T>
class TypeBuilder;

/// Declares the reflection hooks of a component class. Put it first in the class body and define
/// the fields and named methods once, in the .cpp, with QV_REFLECT(Class) { ... }.
#define QV_COMPONENT(Class)                                                    \
public:                                                                        \
    static const ::qv::TypeInfo& StaticType();                                 \
    const ::qv::TypeInfo& Type() const override {                              \
        return StaticType();                                                   \
    }                                                                          \
    std::unique_ptr<::qv::Component> Clone() const override;                   \
    static void Reflect(::qv::TypeBuilder<Class>& t);                          \
    unsigned StepHooks() const override {                                      \
        /* A subclass that did not declare itself may override any of them. */ \
        return typeid(*this) == typeid(Class) ? ::qv::StepHooksOf<Class>()     \
                                              : ::qv::Component::StepHooks();  \
    }                                                                          \
                                                                               \
private:

class Component;

/// The per-frame hooks a component class overrides, as bits (FixedUpdate, Update, LateUpdate).
enum StepHook : unsigned { kStepFixed = 1, kStepUpdate = 2, kStepLate = 4, kStepAll = 7 };
// `&T::Update` names Component's own when no class on the way overrides it; anything else
// (an override, an overload, an override out of reach) counts as overriding.
template <class T>
concept InheritsFixedUpdate = std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
template <class T>
concept InheritsUpdate = std::is_same_v<decltype(&T::Update), void (Component::*)()>;
template <class T>
concept InheritsLateUpdate = std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
template <class T>
constexpr unsigned StepHooksOf() {
    return (InheritsFixedUpdate<T> ? 0u : kStepFixed) | (InheritsUpdate<T> ? 0u : kStepUpdate) |
           (InheritsLateUpdate<T> ? 0u : kStepLate);
}

/// A behaviour attached to a game object. The engine calls, in order: Awake when the object first
/// becomes active, OnEnable, Start before the first step, then each frame FixedUpdate (per physics
/// step), Update, LateUpdate; OnDisable and OnDestroy at the end. Coroutines and invokes of a
/// component stop when it is disabled or destroyed.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    virtual const TypeInfo& Type() const = 0;
    /// A copy with the same field values, not attached to any object.
    virtual std::unique_ptr<Component> Clone() const = 0;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const { return running_; }
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;

    // --- Lifecycle, overridden by game code ---
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

    /// True for components the frame loop steps (behaviours); false for data-only ones such as
    /// the transform, colliders and renderers, which their own systems drive.
    virtual bool IsBehaviour() const { return true; }
    /// Which of FixedUpdate, Update and LateUpdate this component's class overrides (StepHook
    /// bits): the frame loop calls only those.
    virtual unsigned StepHooks() const { return kStepAll; }

    // --- Step sequences ---
    /// Runs a coroutine owned by this component. It is stopped when the component is disabled
    /// or destroyed.
    CoroutineHandle StartCoroutine(Coroutine co);
    void StopCoroutine(CoroutineHandle h);
    void StopAllCoroutines();

    // --- Delayed calls by name (game time) ---
    /// Calls the named method (declared with Method in QV_REFLECT) after `delay` seconds.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;
    /// Calls a named method now; false when this component has no such method.
    bool CallMethod(std::string_view method);

private:
    friend class GameObject;
    friend class World;
    friend class ObjectCloner;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool running_ = false;  // OnEnable called and OnDisable not yet
    bool destroyPending_ = false;
    int liveIndex_ = -1;               // index in the world's list of running behaviours, or -1
    int stepIndex_[3] = {-1, -1, -1};  // index in the world's list per step hook, or -1
};

}  // namespace qv

#include "engine/core/game_object.h"

template <class T>
T* qv::Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
