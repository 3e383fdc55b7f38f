#pragma once
// One icon of the in-level task HUD: the task's icon with its count, or a tick once done.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/game_event.h"

namespace qv {
class GameObject;
class Image;
class Text;
}  // namespace qv

namespace game {

class TaskShow : public qv::Component {
    QV_COMPONENT(TaskShow)
public:
    /// The pulse on progress: scale and seconds of each half.
    static constexpr float kPulseScale = 1.1f;
    static constexpr float kPulseSeconds = 0.15f;

    qv::Handle<qv::Image> showIcon;
    qv::Handle<qv::GameObject> showTick;
    qv::Handle<qv::Text> progressTxt;
    int taskIdx = 0;
    int taskType = 0;
    int taskCountIdx = 0;
    int currentCount = 0;
    int taskCount = 0;

    /// Reads the task at taskIdx from the save record and the table.
    void Init();
    /// The count text, or the tick once the count reaches the requirement.
    void SetState();
    /// New progress: shows it and pulses the icon.
    void SetCount(int count);
    void OnTaskRefresh(GameEvent e, qv::Component* sender, const EventParam& param);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
