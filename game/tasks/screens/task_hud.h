#pragma once
// The three small task icons shown during a level and in the city; tapping them opens the task
// list.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/game_event.h"

namespace game {

class TaskShow;

class TaskHUD : public qv::Component {
    QV_COMPONENT(TaskHUD)
public:
    /// One icon per task slot, by slot index.
    std::vector<qv::Handle<TaskShow>> taskShowList;

    /// Bound to the HUD's button. Inert while the item-shop guide is running.
    void ClickHUD();

    void OnShowEvent(GameEvent e, qv::Component* sender, const EventParam& param);
    void OnLevelEnd(GameEvent e, qv::Component* sender, const EventParam& param);
    void OnDoTask(GameEvent e, qv::Component* sender, const EventParam& param);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
