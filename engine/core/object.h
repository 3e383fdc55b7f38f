#pragma once
// Identity of engine objects and the checked handles that refer to them across frames.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace qv {

/// Base of everything that can be referred to by handle: game objects and components.
/// Each live object holds a slot in the registry; destroying it bumps the slot's generation,
/// so every handle to it reads as none from then on.
class Object {
public:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    // A level ends by freeing thousands of objects and the next one is built from as many of the
    // same sizes: a freed object's memory is kept, by size, for the next object made (objects
    // live on the game's thread only, as their slots do).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
        ::operator delete(p, size, align);
    }

    uint32_t Slot() const { return slot_; }
    uint32_t Generation() const { return generation_; }
    /// A number unique to this object for as long as the process runs.
    uint64_t InstanceId() const { return (uint64_t(generation_) << 32) | slot_; }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

namespace detail {
// The slot table, here so that reading a handle is a few instructions where it is read.
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;  // a free slot: the one handed out after it (0: none)
};
// Slot 0 is never used, so a zeroed handle is always none. Free slots form a list through their
// entries, the one freed last handed out first.
struct ObjectSlots {
    std::vector<ObjectSlot> slots{ObjectSlot{}};
    uint32_t firstFree = 0;
    size_t live = 0;
    // The generation a slot added from now on starts at.
    uint32_t firstGeneration = 1;
};
// Made with the first object and never destroyed: handles held by objects that outlive main
// (static caches) still look up.
extern ObjectSlots* g_objectSlots;

/// The object in `slot` if it still has `generation`, else nullptr.
inline Object* LookupObject(uint32_t slot, uint32_t generation) {
    const ObjectSlots* r = g_objectSlots;
    if (slot == 0 || !r || slot >= r->slots.size()) return nullptr;
    const ObjectSlot& s = r->slots[slot];
    return s.generation == generation ? s.object : nullptr;
}
/// Objects alive right now (for leak checks in tests and benchmarks).
size_t LiveObjectCount();
/// Hands the free slots out again from the lowest, all under one generation newer than any
/// handle given out so far: objects made from here on number (and sort by InstanceId) in the
/// order they are made, as in a process that has just started, whatever was made and destroyed
/// before. For a game booted again in the same process (a resumed app, a restarted session).
void RestartIdentities();
/// Gives the memory kept for objects to be made back to the heap (low memory).
void ReleaseObjectMemory();
/// Memory of `bytes` from what objects keep, and back to it (16-byte aligned).
void* KeptAllocate(std::size_t bytes);
void KeptFree(void* p, std::size_t bytes) noexcept;
}  // namespace detail

/// Draws on the memory objects keep, for the small lists each object has (its components and
/// children), which come and go with it.
template <class T>
struct KeptAllocator {
    static_assert(alignof(T) <= 16);
    using value_type = T;
    KeptAllocator() = default;
    template <class U>
    KeptAllocator(const KeptAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(detail::KeptAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { detail::KeptFree(p, n * sizeof(T)); }
    friend bool operator==(const KeptAllocator&, const KeptAllocator&) { return true; }
};

class Component;
class GameObject;
/// The components of an object.
using ComponentList =
    std::vector<std::unique_ptr<Component>, KeptAllocator<std::unique_ptr<Component>>>;
/// The children of an object, or the roots of a scene.
using ObjectList =
    std::vector<std::unique_ptr<GameObject>, KeptAllocator<std::unique_ptr<GameObject>>>;

/// Untyped checked reference.
struct HandleBase {
    uint32_t slot = 0;
    uint32_t generation = 0;
    Object* GetObject() const { return detail::LookupObject(slot, generation); }
    bool operator==(const HandleBase&) const = default;
};

/// A checked reference to an object of type T that reads as none once the object is destroyed.
/// Keep these in fields instead of raw pointers.
template <class T>
class Handle : public HandleBase {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) { Reset(p); }
    Handle& operator=(T* p) {
        Reset(p);
        return *this;
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) { Reset(other.Get()); }

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset(T* p = nullptr) {
        if (p) {
            const Object* o = p;
            slot = o->Slot();
            generation = o->Generation();
        } else {
            slot = generation = 0;
        }
    }
};

}  // namespace qv
