#pragma once
// One card of the task list: the task's icon and text, its progress bar and count, its reward,
// and an ad button that completes the task at once.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/game_event.h"
#include "game/tasks/screens/task_screen_tools.h"
#include "game/tasks/task_info.h"

namespace qv {
class GameObject;
class Image;
class Text;
}  // namespace qv

namespace game {

class Task : public qv::Component {
    QV_COMPONENT(Task)
public:
    /// The reward backing's colours: done and still open.
    static constexpr qv::Color kFinishedColor{0, 0.678f, 0.29f, 1};
    static constexpr qv::Color kOpenColor{0.917f, 0.831f, 0.761f, 1};

    qv::Handle<qv::Image> taskIcon;
    qv::Handle<qv::Image> rewardIcon;
    qv::Handle<qv::Image> rewardBG;
    /// A filled image; its fill is the share done.
    qv::Handle<qv::Image> progressBar;
    qv::Handle<qv::GameObject> rewardTick;
    qv::Handle<qv::GameObject> adBtn;
    qv::Handle<qv::Text> progressTxt;
    qv::Handle<qv::Text> rewardCount;
    qv::Handle<qv::Text> taskTxt;
    /// Which of the three current tasks this card shows.
    int taskIdx = 0;
    std::vector<std::string> rewardIconPath{task_screens::kRewardIconPaths.begin(),
                                            task_screens::kRewardIconPaths.end()};
    int taskType = 0;
    int taskCountIdx = 0;
    /// The saved progress, capped at the requirement.
    int currentCount = 0;
    TaskInfo taskInfo;

    /// Reads the task from the save record and the table and fills the card.
    void Init();
    /// Tick and green backing when finished; beige backing and the ad button otherwise.
    void SetFinishState(bool finished);
    /// Bound to the ad button: a watched ad finishes the task and pays it.
    void ClickAD();

    void OnTaskRefresh(GameEvent e, qv::Component* sender, const EventParam& param);

    void Awake() override;
    void OnDestroy() override;

private:
    void OnAdWatched();
};

}  // namespace game
