#pragma once
// The screen opened over the game scene when a level ends. After a win it counts the level's
// coins up in two stages (gem bonus, then boss payout), advances the progress towards the next
// skin or hat and offers to claim it, and ends on a swinging multiplier wheel; closing it takes
// the player into the city. After a loss it offers revive, skip level and replay.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "game/ads/reward_type.h"
#include "game/core/screen_scene.h"

namespace qv {
class GameObject;
class Image;
class Text;
}  // namespace qv

namespace game {

class ResultScene : public Scene {
    QV_COMPONENT(ResultScene)
public:
    // --- Scene references ---
    /// The level's total coins.
    qv::Handle<qv::Text> gemText;
    /// The multiplier caption, "Get 3X!".
    qv::Handle<qv::Text> xGemText;
    /// The two counters, "x 12".
    qv::Handle<qv::Text> BonusTxt;
    qv::Handle<qv::Text> BossTxt;
    /// The close link's text; fades in once the link works.
    qv::Handle<qv::Text> Quit;
    qv::Handle<qv::GameObject> winGroup;
    qv::Handle<qv::GameObject> loseGroup;
    qv::Handle<qv::GameObject> bonusGroup;
    qv::Handle<qv::GameObject> endGroup;
    qv::Handle<qv::GameObject> claimGroup;
    qv::Handle<qv::GameObject> skinGroup;
    /// The "more progress" button.
    qv::Handle<qv::GameObject> increaseBtn;
    qv::Handle<qv::Text> percentText;
    /// The progress fill; its parent image shows the same preview.
    qv::Handle<qv::Image> fillSkin;
    /// A halo rotating behind the preview.
    qv::Handle<qv::Image> Circle;
    /// The wheel's needle.
    qv::Handle<qv::Image> Mark;
    /// One label per wheel section, left to right.
    std::vector<qv::Handle<qv::Text>> TagList;

    // --- Tuning ---
    /// Needle speed, layout units per second.
    static constexpr float MARK_SPEED = 250;
    static constexpr float MIN_SOUND_INTERVAL = 0.1f;
    /// Longest count-up stage, seconds.
    static constexpr float BONUS_MAX_TIME = 2.5f;
    /// Seconds of count-up per coin.
    static constexpr float BONUS_COIN_TIME = 0.25f;
    /// The needle's track.
    static constexpr float MARK_MIN_X = -315;
    static constexpr float MARK_MAX_X = 318;
    /// Progress a won level adds, and a watched progress ad.
    static constexpr float WIN_PROGRESS = 0.15f;
    static constexpr float AD_PROGRESS = 0.2f;

    // --- State ---
    int mark_direction = 1;
    int x_gem = 5;
    /// The multiplier shown when the multiply ad was asked for; the ad pays this one, though
    /// the needle swings on while the reward arrives.
    int tapped_x_gem = 5;
    /// Coins held when the current count-up stage began.
    int level_coin = 0;
    float total_bonus = 0;
    float total_boss = 0;
    float corrent_bonus = 0;
    float corrent_boss = 0;
    /// Duration of the running stage, seconds.
    float corrent_bonus_time = 2.5f;
    /// The multiplier wheel runs.
    bool final_step = false;
    /// The skin progress panel is shown (the halo rotates).
    bool unlock_step = false;
    /// The close link works.
    bool enable_close = false;
    int level_total_earned = 0;
    /// Seconds since the last coin sound; negative plays at once.
    float sfx_interval = -5;
    /// The skin or hat being unlocked, "" when none.
    std::string unlock_id;

    // --- Buttons ---
    void ClickIncrease();
    void ClickClaim();
    void ClickLose();
    void OnCloseClicked();
    void OnXGemClicked();
    void OnRevive();
    void OnSkipLevelClicked();
    void OnReplayClicked();

    // --- Steps ---
    void PlayBonus();
    void PlayBoss();
    void PlayWinGroup();
    void IncreaseFill(float num, bool if_first);
    /// Skin progress after adding `step` to `from`, both 0..1. Progress moves in whole percent,
    /// so steps of 15 % and 20 % add up to exactly 1 in any order; the result is at most 1.
    static float AddSkinProgress(float from, float step);
    void PlayClaimGroup();
    void PlayEndGroup();
    void SetCloseEnable();
    void Close(bool win);
    void ResetTag(int idx, int old_idx);
    /// The wheel section under needle position `x_pos`: 0..6.
    static int GetSection(float x_pos);
    /// The multiplier of a wheel section: 2 3 4 5 4 3 2.
    static int SectionMultiplier(int section) {
        return 5 - (section < 3 ? 3 - section : section - 3);
    }
    void UpdateFinal();

    // --- Continuations of rewarded ads (0.1 s after the reward) ---
    void _skinProgress();
    void _clickClaim();
    void _revive();
    void _doubleMoney();
    void _skipLevel();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// Asks for a rewarded ad whose reward runs `continuation` by name 0.1 s later.
    void RequestReward(RewardType purpose, const char* continuation);
    void KillTweens();
    qv::Tween fill_, quitFade_, closeDelay_, afterFill_;
    qv::Sequence pop_;
    bool closing_ = false;
};

}  // namespace game
