#pragma once
// What the task manager asks of the task-finished panel: the two banners. The panel's component
// implements this next to qv::Component; the manager looks it up on its "TaskFinish" child, so
// without a panel (or with a prefab that lacks one) finishing a task shows nothing.
namespace game {

class TaskFinishView {
public:
    virtual ~TaskFinishView() = default;
    /// Slides in the banner of one finished task with its reward.
    virtual void ShowFinish(int /*task_type*/, int /*reward_type*/, int /*reward_count*/) {}
    /// Slides in the banner of a whole finished set.
    virtual void ShowComplete() {}
};

}  // namespace game
