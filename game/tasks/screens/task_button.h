#pragma once
// The menu button that opens the task list, with a badge while a new set is unseen. Once a run is
// over (the finale, a lost body, the result screen) it fades out and takes no taps until the city
// or the next run.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/game_event.h"

namespace qv {
class CanvasGroup;
class GameObject;
}  // namespace qv

namespace game {

class TaskButton : public qv::Component {
    QV_COMPONENT(TaskButton)
public:
    /// The badge for new tasks.
    qv::Handle<qv::GameObject> newTip;
    /// Fades the button (the one on the same object when left empty).
    qv::Handle<qv::CanvasGroup> group;
    static constexpr float kFadeTime = 0.25f;

    /// Bound to the button. Inert while the item-shop guide is running.
    void OpenTask();
    void OnTaskRefresh(GameEvent e, qv::Component* sender, const EventParam& param);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
};

}  // namespace game
