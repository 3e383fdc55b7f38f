#pragma once
// A gate that offers, for a rewarded ad, a phase in which the body's tall (or weight) swings up
// and down until the player taps. Its sign panel scrolls a row of labels; declining the ad
// leaves the gate standing.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class GameObject;
class Transform;
}  // namespace qv

namespace game {

class TransGate : public qv::Component {
    QV_COMPONENT(TransGate)
public:
    /// True: the phase swings Tall; false: Weight.
    bool isTransTall = false;
    /// Sign panel of a weight gate.
    qv::Handle<qv::GameObject> FatContent;
    /// Sign panel of a tall gate.
    qv::Handle<qv::GameObject> TallContent;
    /// Label row speed, layout units per second.
    float scrollSpeed = 1;

    /// Shows the panel that matches isTransTall.
    void Refresh();
    /// One frame of the label row of `panel`: each label moves left and wraps behind its
    /// predecessor once it is out of the panel.
    static void ScrollRow(qv::Transform& panel, float step);
    /// The reward continuation: pauses the run and starts the swing.
    void Grant(qv::GameObject* runner);

    void Awake() override { Refresh(); }
    void Update() override;
    void OnTriggerEnter(qv::Collider* other) override;
};

}  // namespace game
