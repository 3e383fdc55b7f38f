#pragma once
// The first-run lesson: on a new player's first run a hand shows the hold-and-swipe until the
// player has steered both ways, and at the first gate row a line says what the colours do. Once
// done it never shows again (its own key in the key-value store). It only draws: no touch stops
// at it and nothing waits for it.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class GameObject;
}

namespace game {

class FirstRunLesson : public qv::Component {
    QV_COMPONENT(FirstRunLesson)
public:
    /// The key in the key-value store: 1 once the lesson was done.
    static constexpr const char* DONE_KEY = "FIRST_RUN_LESSON_DONE";
    /// The hand swiping to and fro (shown while the player has not yet steered both ways).
    qv::Handle<qv::GameObject> hand;
    /// "Blue gates grow you, red gates shrink you" (shown while the first gate row is near).
    qv::Handle<qv::GameObject> gateTip;
    /// Pixels of a drag, one way, that count as steering that way.
    float steerPixels = 24;
    /// Distance ahead of the character at which the gate tip comes up.
    float gateTipDistance = 22;

    void Start() override;
    void Update() override;

    bool steeredLeft = false, steeredRight = false;
    /// The lesson was done (now or in an earlier session).
    bool done = false;

private:
    void Finish();
    float lastX_ = 0;
    bool held_ = false;
    float handTime_ = 0;
    bool firstRowFound_ = false;
    float firstRowZ_ = 0;
};

}  // namespace game
