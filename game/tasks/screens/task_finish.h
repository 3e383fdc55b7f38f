#pragma once
// The task-finished panel the task manager keeps: a banner that slides down when one task is
// done and another when the whole set is, each with an ad button that pays the reward again.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/tasks/screens/task_screen_tools.h"
#include "game/tasks/task_finish_view.h"

namespace qv {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace qv

namespace game {

class TaskFinish : public qv::Component, public TaskFinishView {
    QV_COMPONENT(TaskFinish)
public:
    /// How far a banner drops into view, layout units; how long it takes and stays, seconds.
    static constexpr float kSlideDistance = 325;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kHoldSeconds = 4;

    qv::Handle<qv::Image> finishIcon;
    qv::Handle<qv::Image> rewardIcon;
    qv::Handle<qv::Image> adIcon;
    qv::Handle<qv::Text> rewardValue;
    qv::Handle<qv::Text> adValue;
    qv::Handle<qv::Text> completeValue;
    qv::Handle<qv::Text> adCompleteValue;
    qv::Handle<qv::Button> adBtn;
    qv::Handle<qv::Button> adCompleteBtn;
    /// The two banners; both rest at finishGroup's starting height, out of view.
    qv::Handle<qv::RectTransform> finishGroup;
    qv::Handle<qv::RectTransform> completeGroup;
    std::vector<std::string> rewardIconPath{task_screens::kRewardIconPaths.begin(),
                                            task_screens::kRewardIconPaths.end()};
    float finishStartY = 0;
    /// The last finished task's reward, which the ad pays once more.
    int rewardType = 0;
    int rewardCount = 0;
    /// The set bonus the complete banner shows; its ad pays this once more.
    int completeCount = 0;

    void ShowFinish(int task_type, int reward_type, int reward_value) override;
    void ShowComplete() override;
    /// Bound to the finished banner's ad button.
    void ClickAD();
    /// Bound to the set banner's ad button.
    void ClickComplete();

    void Awake() override;

private:
    /// Slides `group` in, holds it, slides it out; a slide still running on it is replaced.
    void Slide(qv::RectTransform* group);
};

}  // namespace game
