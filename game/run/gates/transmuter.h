#pragma once
// A trigger that flips a list of scene objects between two poses when the player runs in:
// turned to a fixed heading with a bounce, or moved between two local positions (opening a way,
// turning a board). One-shot: its collider goes off at the first contact.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/math/math.h"

namespace qv {
class Collider;
class GameObject;
template <class T>
class TypeBuilder;
}  // namespace qv

namespace game {

/// One object a transmuter flips; changed in place inside the transmuter's list.
struct TransmuteStruct {
    QV_STRUCT(TransmuteStruct)
public:
    /// Entries without a target are skipped.
    qv::Handle<qv::GameObject> target;
    /// The current pose; toggled at every flip.
    bool isTransmuted = false;
    /// True: the flip moves the target between two local positions; false: it turns it.
    bool showLocalPosition = false;
    /// Local position of the flipped pose.
    qv::Vec3 localPostion{0, 0, 0};
    /// Local position of the unflipped pose, recorded at the first flip.
    qv::Vec3 originalLocalPosition{0, 0, 0};
};

/// Listeners called once per flipped entry with a copy of it and whether it goes back.
class TransmuteEvent {
public:
    using Listener = std::function<void(TransmuteStruct entry, bool isReset)>;
    void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke(const TransmuteStruct& entry, bool isReset) const {
        for (const auto& l : listeners_)
            l(entry, isReset);
    }

private:
    std::vector<Listener> listeners_;
};

class Transmuter : public qv::Component {
    QV_COMPONENT(Transmuter)
public:
    qv::Handle<qv::Collider> col;
    /// Seconds of the turn.
    float time = 0.6f;
    TransmuteEvent transmuteEvent;
    std::vector<TransmuteStruct> transmutes;

    /// The listener added at enable: places a moving entry at once.
    void SetLocalPosition(TransmuteStruct entry, bool isReset);
    /// Flips one entry (nothing without a target).
    void Transmute(TransmuteStruct& entry);

    void OnEnable() override;
    void OnTriggerEnter(qv::Collider* other) override;
};

}  // namespace game
