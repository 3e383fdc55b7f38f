#pragma once
// The cast behind every GetComponent<T>: is this component a T? Most lookups ask about classes
// a component is not, and a failing dynamic_cast compares type names all along the class chain,
// which made component searches the most expensive thing in a frame. The answer only depends on
// the component's concrete class, so it is worked out once per class and remembered.
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace qv {

/// `c` as a `T`, or null. `From` is the component base class (a template parameter only so that
/// this header needs no complete Component).
template <class T, class From>
T* ComponentCast(From* c) {
    if (!c) return nullptr;
    if constexpr (std::is_base_of_v<From, T>) {
        // Per thread: a few engine threads (ads, audio) look components up too.
        thread_local std::unordered_map<const std::type_info*, bool> isA;
        const std::type_info* concrete = &typeid(*c);
        auto it = isA.find(concrete);
        if (it == isA.end()) it = isA.emplace(concrete, dynamic_cast<T*>(c) != nullptr).first;
        return it->second ? static_cast<T*>(c) : nullptr;
    } else {
        // An interface outside the component classes: cross casts stay with dynamic_cast.
        return dynamic_cast<T*>(c);
    }
}

}  // namespace qv
