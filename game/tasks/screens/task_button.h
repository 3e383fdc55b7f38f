#pragma once
// The menu button that opens the task list, with a badge while a new set is unseen.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/game_event.h"

namespace qv {
class GameObject;
}

namespace game {

class TaskButton : public qv::Component {
    QV_COMPONENT(TaskButton)
public:
    /// The badge for new tasks.
    qv::Handle<qv::GameObject> newTip;

    /// Bound to the button. Inert while the item-shop guide is running.
    void OpenTask();
    void OnTaskRefresh(GameEvent e, qv::Component* sender, const EventParam& param);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
