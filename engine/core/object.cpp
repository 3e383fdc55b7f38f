#include "engine/core/object.h"

#include <algorithm>
#include <vector>

namespace qv {

detail::ObjectSlots* detail::g_objectSlots = nullptr;

namespace {

using Registry = detail::ObjectSlots;
using SlotEntry = detail::ObjectSlot;
using detail::g_objectSlots;

Registry& GetRegistry() {
    if (!g_objectSlots) [[unlikely]]
        g_objectSlots = new Registry;
    return *g_objectSlots;
}

// Freed objects' memory by size, in steps of 16 bytes up to 1 KiB (larger ones go to the heap).
// Under AddressSanitizer every object goes to the heap, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepMemory = false;
#else
constexpr bool kKeepMemory = true;
#endif
#else
constexpr bool kKeepMemory = true;
#endif
constexpr std::size_t kStep = 16, kLargestKept = 1024;
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* g_kept[kLargestKept / kStep + 1] = {};

std::size_t Bin(std::size_t size) {
    return size == 0 ? 1 : (size + kStep - 1) / kStep;
}
std::size_t BinBytes(std::size_t bin) {
    return bin * kStep;
}

}  // namespace

void* Object::operator new(std::size_t size) {
    return detail::KeptAllocate(size);
}

void Object::operator delete(void* p, std::size_t size) noexcept {
    detail::KeptFree(p, size);
}

void* detail::KeptAllocate(std::size_t bytes) {
    if (!kKeepMemory || bytes > kLargestKept) return ::operator new(bytes);
    std::size_t bin = Bin(bytes);
    if (FreeBlock* b = g_kept[bin]) {
        g_kept[bin] = b->next;
        return b;
    }
    return ::operator new(BinBytes(bin));
}

void detail::KeptFree(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    if (!kKeepMemory || bytes > kLargestKept) {
        ::operator delete(p, bytes);
        return;
    }
    std::size_t bin = Bin(bytes);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = g_kept[bin];
    g_kept[bin] = b;
}

Object::Object() {
    Registry& r = GetRegistry();
    if (r.firstFree == 0) {
        r.slots.push_back(SlotEntry{nullptr, r.firstGeneration, 0});
        slot_ = uint32_t(r.slots.size() - 1);
    } else {
        slot_ = r.firstFree;
        r.firstFree = r.slots[slot_].nextFree;
    }
    SlotEntry& s = r.slots[slot_];
    s.object = this;
    generation_ = s.generation;
    ++r.live;
}

// A copy is a new object with its own identity.
Object::Object(const Object&) : Object() {}

Object::~Object() {
    Registry& r = *g_objectSlots;  // made with this object
    SlotEntry& s = r.slots[slot_];
    s.object = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    s.nextFree = r.firstFree;
    r.firstFree = slot_;
    --r.live;
}

namespace detail {
size_t LiveObjectCount() {
    return GetRegistry().live;
}
void ReleaseObjectMemory() {
    for (std::size_t bin = 0; bin < std::size(g_kept); ++bin)
        while (FreeBlock* b = g_kept[bin]) {
            g_kept[bin] = b->next;
            ::operator delete(b, BinBytes(bin));
        }
}
void RestartIdentities() {
    Registry& r = GetRegistry();
    if (r.slots.size() == 1) return;  // nothing made yet: numbered as it is
    uint32_t newest = r.firstGeneration;
    for (const SlotEntry& s : r.slots)
        newest = std::max(newest, s.generation);
    // One generation past every handle ever given out, so none of them finds a new object.
    r.firstGeneration = newest + 1 == 0 ? 1 : newest + 1;
    r.firstFree = 0;
    for (uint32_t slot = uint32_t(r.slots.size()) - 1; slot > 0; --slot) {
        SlotEntry& s = r.slots[slot];
        if (s.object) continue;
        s.generation = r.firstGeneration;
        s.nextFree = r.firstFree;
        r.firstFree = slot;
    }
}
}  // namespace detail

}  // namespace qv
