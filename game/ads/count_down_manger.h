#pragma once
// A repeating countdown that offers a normal interstitial every MaxTime seconds of game time,
// showing its display for the last seconds of each cycle.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class GameObject;
class Image;
class Text;
}  // namespace qv

namespace game {

class CountDownManger : public qv::Component {
    QV_COMPONENT(CountDownManger)
public:
    qv::Handle<qv::GameObject> countDown;
    float MaxTime = 60;
    float OnUITime = 5;
    float Timer = 60;
    qv::Handle<qv::Text> TimerText;   // at "Image/CountDown" under countDown
    qv::Handle<qv::Image> ImageFill;  // at "Filled" under countDown
    bool CountDownFlag = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void StartCountDown();
    void StopCountDown();
};

}  // namespace game
