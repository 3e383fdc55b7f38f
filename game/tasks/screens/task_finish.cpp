/*
 * Fills and slides the two reward banners, and pays the shown reward once more when a rewarded ad
 * is watched. ShowFinish and ShowComplete write the labels, keep the base amount in a field and
 * pass their banner to Slide, which chains drop, hold and return as tweens. The click handlers
 * read those fields when the ad's callback runs, not at the tap. Awake has to record finishStartY
 * before the first slide, because both banners use it as their resting height.
 */
#include "game/tasks/screens/task_finish.h"

#include "engine/core/reflection_json.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/profile.h"

namespace game {

// completeCount is not registered, unlike rewardType and rewardCount; ShowComplete sets it anew
// before each slide.
QV_REFLECT(TaskFinish) {
    t.Field("finishIcon", &TaskFinish::finishIcon)
        .Field("rewardIcon", &TaskFinish::rewardIcon)
        .Field("adIcon", &TaskFinish::adIcon)
        .Field("rewardValue", &TaskFinish::rewardValue)
        .Field("adValue", &TaskFinish::adValue)
        .Field("completeValue", &TaskFinish::completeValue)
        .Field("adCompleteValue", &TaskFinish::adCompleteValue)
        .Field("adBtn", &TaskFinish::adBtn)
        .Field("adCompleteBtn", &TaskFinish::adCompleteBtn)
        .Field("finishGroup", &TaskFinish::finishGroup)
        .Field("completeGroup", &TaskFinish::completeGroup)
        .Field("rewardIconPath", &TaskFinish::rewardIconPath)
        .Field("finishStartY", &TaskFinish::finishStartY)
        .Field("rewardType", &TaskFinish::rewardType)
        .Field("rewardCount", &TaskFinish::rewardCount)
        .Method("ClickAD", &TaskFinish::ClickAD)
        .Method("ClickComplete", &TaskFinish::ClickComplete);
}

namespace {

void SetInteractable(const qv::Handle<qv::Button>& button, bool on) {
    if (qv::Button* b = button.Get()) b->interactable = on;
}

/// The set bonus the task manager pays for the current set.
int SetBonus() {
    Profile* profile = task_screens::SaveRecord();
    // Same formula as TaskManager::SetBonus and the label in TaskScene::Init, so change them
    // together: set 3 gives 3 + 4 = 7.
    return (profile ? profile->TaskSet() : 0) + 4;
}

}  // namespace

void TaskFinish::Awake() {
    if (qv::RectTransform* group = finishGroup.Get()) finishStartY = group->anchoredPosition.y;
}

void TaskFinish::ShowFinish(int task_type, int reward_type, int reward_value) {
    task_screens::SetSprite(finishIcon, task_screens::TaskIcon(task_type));
    task_screens::SetSprite(rewardIcon, task_screens::RewardIcon(rewardIconPath, reward_type));
    task_screens::SetSprite(adIcon, task_screens::RewardIcon(rewardIconPath, reward_type));
    task_screens::SetText(rewardValue, task_screens::RewardText(reward_value));
    // The ad label shows the total the player ends up with, not what the ad adds: a reward of 50
    // reads "x 100", of which the task manager pays the first 50 and ClickAD the second.
    task_screens::SetText(adValue, task_screens::RewardText(2 * reward_value));
    rewardType = reward_type;
    rewardCount = reward_value;
    // ClickAD switches the button off after a paid ad, so a new banner has to switch it on again.
    SetInteractable(adBtn, true);
    Slide(finishGroup.Get());
}

void TaskFinish::ShowComplete() {
    const int bonus = SetBonus();
    completeCount = bonus;
    task_screens::SetText(completeValue, task_screens::RewardText(bonus));
    task_screens::SetText(adCompleteValue, task_screens::RewardText(2 * bonus));
    SetInteractable(adCompleteBtn, true);
    Slide(completeGroup.Get());
}

void TaskFinish::Slide(qv::RectTransform* group) {
    if (!group) return;
    // A banner shown again while on screen starts over from its resting place rather than
    // stacking a second drop on the first. Every stage targets the banner, so this finds them.
    qv::Tweens::Kill(group);
    group->anchoredPosition.y = finishStartY;
    const qv::Vec2 rest{group->anchoredPosition.x, finishStartY};
    // The shown place lies below the resting one, with x unchanged: a resting height of 200 gives
    // 200 - 325 = -125.
    const qv::Vec2 shown = rest - qv::Vec2(0, kSlideDistance);
    // The later stages run from callbacks, when the banner may already be destroyed, so they look
    // it up through this handle instead of keeping the raw pointer.
    qv::Handle<qv::RectTransform> target(group);
    qv::TweenAnchoredPos(group, shown, kSlideSeconds)
        .SetEase(qv::Ease::OutSine)
        .OnComplete([target, rest] {
            // The hold is real time, so an ad pausing the game does not keep the banner up.
            qv::Tweens::DelayedCall(
                kHoldSeconds,
                [target, rest] {
                    if (qv::RectTransform* g = target.Get())
                        qv::TweenAnchoredPos(g, rest, kSlideSeconds).SetEase(qv::Ease::InSine);
                },
                true)
                .SetTarget(target.Get());
        });
}

void TaskFinish::ClickAD() {
    qv::Handle<TaskFinish> self(this);
    task_screens::RequestReward(RewardType::Task_Finish, this, [self] {
        TaskFinish* panel = self.Get();
        Profile* profile = task_screens::SaveRecord();
        if (!panel || !profile) return;
        // Switched off only here, once the ad has been watched; if the ad does not pay out, the
        // button stays usable for another try.
        SetInteractable(panel->adBtn, false);
        // Any type other than 0 is paid as money, the same split TaskManager::SetTaskFinish makes
        // for the first payment.
        if (panel->rewardType != 0)
            profile->AddMoney(panel->rewardCount);
        else
            profile->AddCoins(panel->rewardCount);
        task_screens::PlaySound("collect-04");
    });
}

// Works like ClickAD for the set banner, but has no type to choose by: the set bonus is money, as
// in TaskManager::FinishAllTask.
void TaskFinish::ClickComplete() {
    qv::Handle<TaskFinish> self(this);
    task_screens::RequestReward(RewardType::Task_Finish, this, [self] {
        TaskFinish* panel = self.Get();
        Profile* profile = task_screens::SaveRecord();
        if (!panel || !profile) return;
        SetInteractable(panel->adCompleteBtn, false);
        // What the banner showed: a new set dealt while the ad ran has raised the set count.
        profile->AddMoney(panel->completeCount);
        task_screens::PlaySound("collect-04");
    });
}

}  // namespace game
