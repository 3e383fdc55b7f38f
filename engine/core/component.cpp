/*
 * Implements the parts of a component that depend on its game object or the current world.
 * Coroutines, delayed calls and enabling are passed on to the world, which does the scheduling;
 * without a world these requests do nothing beyond storing the enabled flag.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace qv {

// Only the enabled flag is carried over here: the owner, lifecycle flags and world list indices
// keep their defaults, so a copy starts detached and not yet awake.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
    // Static, so the reference returned for a detached component stays valid.
    static const std::string none;
    return gameObject_ ? gameObject_->name : none;
}

bool Component::CompareTag(std::string_view tag) const {
    return gameObject_ && gameObject_->CompareTag(tag);
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (World* w = World::Current(); w && gameObject_) w->RefreshComponent(this);
}

CoroutineHandle Component::StartCoroutine(Coroutine co) {
    World* w = World::Current();
    if (!w) return {};
    return w->StartCoroutine(this, std::move(co));
}

void Component::StopCoroutine(CoroutineHandle h) {
    if (World* w = World::Current()) w->StopCoroutine(h);
}

void Component::StopAllCoroutines() {
    if (World* w = World::Current()) w->StopCoroutines(this);
}

void Component::Invoke(std::string_view method, float delay) {
    // The repeat rate of -1 marks a call that does not repeat.
    InvokeRepeating(method, delay, -1);
}

void Component::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
    World* w = World::Current();
    if (!w) return;
    // Checked before the running test, so a wrong name is reported even on a disabled component.
    if (!Type().FindMethod(method)) {
        Log::Error("Invoke: ", Type().name, " has no method \"", method, "\"");
        return;
    }
    if (!running_)
        return;  // like the engines game code expects: nothing runs on a disabled component
    w->AddInvoke(this, std::string(method), delay, repeatRate);
}

void Component::CancelInvoke() {
    if (World* w = World::Current()) w->CancelInvokes(this, {});
}

void Component::CancelInvoke(std::string_view method) {
    // The overload above passes an empty value to cancel everything, so an empty name must stop
    // here.
    if (method.empty()) return;
    if (World* w = World::Current()) w->CancelInvokes(this, method);
}

bool Component::IsInvoking(std::string_view method) const {
    World* w = World::Current();
    return w && w->HasInvoke(this, method);
}

bool Component::CallMethod(std::string_view method) {
    // Unlike Invoke, this does not look at `running_`: the method runs at once even on a disabled
    // component.
    const MethodInfo* m = Type().FindMethod(method);
    if (!m) return false;
    m->call(*this, {});
    return true;
}

}  // namespace qv
