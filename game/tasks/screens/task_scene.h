#pragma once
// The root of the task list screen ("Daily"): the set's number, the set bonus, and closing.
#include "engine/core/object.h"
#include "game/core/game_event.h"
#include "game/core/screen_scene.h"

namespace qv {
class Text;
}

namespace game {

class TaskScene : public Scene {
    QV_COMPONENT(TaskScene)
public:
    /// "MISSION SET <n>".
    qv::Handle<qv::Text> setTxt;
    /// The bonus for finishing the whole set, "x<n>".
    qv::Handle<qv::Text> bonusCount;
    /// The set shown.
    int taskSet = 0;

    /// Reads the set from the save record and marks it seen.
    void Init();
    /// Bound to the close button.
    void ClickClose();
    void OnTaskRefresh(GameEvent e, qv::Component* sender, const EventParam& param);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
