#pragma once
// The in-city panel: the next-level button, and during a city's unlock celebration its title and
// the bonus counter that pays coins frame by frame.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/game_event.h"

namespace qv {
class GameObject;
class Text;
}  // namespace qv

namespace game {

class NextLevel : public qv::Component {
    QV_COMPONENT(NextLevel)
public:
    /// The next-level button (its tap is bound to OnNextLevel).
    qv::Handle<qv::GameObject> Button;
    /// The celebration title.
    qv::Handle<qv::GameObject> Title;
    /// The bonus caption.
    qv::Handle<qv::GameObject> Bonus;
    /// The currency icon of the bonus.
    qv::Handle<qv::GameObject> Gem;
    /// The bonus counter, "x " followed by the count.
    qv::Handle<qv::Text> BonusText;
    /// Coins paid by the bonus counter.
    int32_t BonusCount = 0;
    /// Coins counted so far.
    int32_t currentCount = 0;
    /// Current counting speed, coins per frame before truncation.
    float addCount = 0;
    /// The counter is running.
    bool countScroll = false;

    void OnNextLevel();
    void OnSetInCity(GameEvent e, qv::Component* sender, const EventParam& param);
    void OnPlayCityUnlock(GameEvent e, qv::Component* sender, const EventParam& param);
    void OnPlayCityUnlockEnd(GameEvent e, qv::Component* sender, const EventParam& param);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void StepCounter();
    // The next level is read on the first frame after the city shows.
    bool readAhead_ = false;
};

}  // namespace game
