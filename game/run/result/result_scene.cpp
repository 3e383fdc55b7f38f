#include "game/run/result/result_scene.h"
#include "game/core/object_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/services/analytics.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "game/ads/base_ads_manager.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/haptic.h"
#include "game/core/profile.h"
#include "game/core/scene_master.h"
#include "game/core/sound_manager.h"
#include "game/run/finish/finish_line.h"
#include "game/run/pickups/gem.h"
#include "game/shop/shop_manager.h"

namespace game {

QV_REFLECT(ResultScene) {
    t.Field("gemText", &ResultScene::gemText)
        .Field("xGemText", &ResultScene::xGemText)
        .Field("BonusTxt", &ResultScene::BonusTxt)
        .Field("BossTxt", &ResultScene::BossTxt)
        .Field("Quit", &ResultScene::Quit)
        .Field("winGroup", &ResultScene::winGroup)
        .Field("loseGroup", &ResultScene::loseGroup)
        .Field("bonusGroup", &ResultScene::bonusGroup)
        .Field("endGroup", &ResultScene::endGroup)
        .Field("claimGroup", &ResultScene::claimGroup)
        .Field("skinGroup", &ResultScene::skinGroup)
        .Field("increaseBtn", &ResultScene::increaseBtn)
        .Field("percentText", &ResultScene::percentText)
        .Field("fillSkin", &ResultScene::fillSkin)
        .Field("Circle", &ResultScene::Circle)
        .Field("Mark", &ResultScene::Mark)
        .Field("TagList", &ResultScene::TagList)
        .Field("mark_direction", &ResultScene::mark_direction)
        .Field("x_gem", &ResultScene::x_gem)
        .Field("corrent_bonus_time", &ResultScene::corrent_bonus_time)
        .Field("sfx_interval", &ResultScene::sfx_interval)
        .Method("ClickIncrease", &ResultScene::ClickIncrease)
        .Method("ClickClaim", &ResultScene::ClickClaim)
        .Method("ClickLose", &ResultScene::ClickLose)
        .Method("OnCloseClicked", &ResultScene::OnCloseClicked)
        .Method("OnXGemClicked", &ResultScene::OnXGemClicked)
        .Method("OnRevive", &ResultScene::OnRevive)
        .Method("OnSkipLevelClicked", &ResultScene::OnSkipLevelClicked)
        .Method("OnReplayClicked", &ResultScene::OnReplayClicked)
        .Method("PlayBonus", &ResultScene::PlayBonus)
        .Method("PlayBoss", &ResultScene::PlayBoss)
        .Method("PlayWinGroup", &ResultScene::PlayWinGroup)
        .Method("PlayClaimGroup", &ResultScene::PlayClaimGroup)
        .Method("PlayEndGroup", &ResultScene::PlayEndGroup)
        .Method("SetCloseEnable", &ResultScene::SetCloseEnable)
        .Method("Close", &ResultScene::Close)
        .Method("_skinProgress", &ResultScene::_skinProgress)
        .Method("_clickClaim", &ResultScene::_clickClaim)
        .Method("_revive", &ResultScene::_revive)
        .Method("_doubleMoney", &ResultScene::_doubleMoney)
        .Method("_skipLevel", &ResultScene::_skipLevel);
}

namespace {

constexpr qv::Color kQuitShown{0.69f, 0.69f, 0.69f, 1};
constexpr qv::Color kTagGrey{0.5f, 0.5f, 0.5f, 1};
/// Seconds a reward waits before its continuation runs.
constexpr float kRewardDelay = 0.1f;

void SetText(const qv::Handle<qv::Text>& label, const std::string& text) {
    if (qv::Text* t = label.Get()) t->text = text;
}

void Sound(const char* name) {
    if (SoundManager::ShuttingDown()) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(name, 1);
}

void Interstitial() {
    if (BaseAdsManager* ads = BaseAdsManager::INSTANCE()) ads->ShowNormalInterstitial();
}

int Coins() {
    Profile* profile = Profile::Live();
    return profile ? profile->Coins() : 0;
}

void SetCoins(int coins) {
    if (Profile* profile = Profile::Live()) profile->SetCoins(coins);
}

std::string LevelName() {
    Profile* profile = Profile::Live();
    return "level_" + std::to_string(profile ? profile->Level() : 1);
}

void RaiseLevel() {
    if (Profile* profile = Profile::Live()) profile->SetLevel(profile->Level() + 1);
}

/// Seconds a stage of `total` coins takes: a quarter second per coin, at most 2.5 s.
float StageTime(float total) {
    return std::min(total * ResultScene::BONUS_COIN_TIME, ResultScene::BONUS_MAX_TIME);
}

}  // namespace

void ResultScene::Start() {
    const bool won = FinishLine::Finished;
    if (won)
        if (EventManager* bus = EventManager::Instance())
            bus->PostNotification(GameEvent::OnLevelEnd, this);
    Show(bonusGroup, won);
    Show(loseGroup, !won);
    Show(winGroup, false);
    Show(endGroup, false);
    Show(claimGroup, false);
    Show(increaseBtn, false);
    Sound(won ? "win" : "lose");
    Interstitial();
    if (!won) {
        qv::Analytics::ProgressionEvent(qv::ProgressionStatus::Fail, LevelName());
        return;
    }
    PlayBonus();
    qv::Analytics::ProgressionEvent(qv::ProgressionStatus::Complete, LevelName());
    RaiseLevel();
}

void ResultScene::OnDestroy() {
    KillTweens();
}

void ResultScene::KillTweens() {
    for (qv::Tween* t : {&fill_, &quitFade_, &closeDelay_, &afterFill_})
        t->Kill();
    pop_.Kill();
}

// --- Count-up stages ---

void ResultScene::PlayBonus() {
    level_coin = Coins();
    total_bonus = std::ceil(Gem::Bonus);
    corrent_bonus_time = StageTime(total_bonus);
    Invoke("PlayBoss", corrent_bonus_time + 0.1f);
}

void ResultScene::PlayBoss() {
    level_coin = Coins();
    sfx_interval = -5;
    total_boss = std::ceil(Gem::Boss);
    corrent_bonus_time = StageTime(total_boss);
    Invoke("PlayWinGroup", corrent_bonus_time + 1);
}

void ResultScene::Update() {
    const float dt = qv::Time::deltaTime();
    if (unlock_step)
        if (qv::Image* halo = Circle.Get()) {
            qv::Transform* t = halo->transform();
            t->SetLocalRotation(t->localRotation() * qv::AngleAxis(10 * dt, qv::Vectors::Forward));
        }
    if (final_step) {
        UpdateFinal();
        return;
    }

    int n = 0;
    if (total_bonus > corrent_bonus) {
        corrent_bonus =
            std::min(corrent_bonus + total_bonus / corrent_bonus_time * dt, total_bonus);
        n = int(std::floor(corrent_bonus));
        SetText(BonusTxt, "x " + std::to_string(n));
    } else if (total_boss > corrent_boss) {
        corrent_boss = std::min(corrent_boss + total_boss / corrent_bonus_time * dt, total_boss);
        n = int(std::floor(corrent_boss));
        SetText(BossTxt, "x " + std::to_string(n));
    } else {
        return;
    }

    // The counted coins reach the profile as they rise; the sound is kept from machine-gunning.
    const int counted = Profile::SaturatedAdd(level_coin, n);
    if (Coins() < counted) {
        SetCoins(counted);
        if (sfx_interval < 0 || sfx_interval >= MIN_SOUND_INTERVAL) {
            Sound("diamond");
            sfx_interval = 0;
            Haptic::LightImpact();
            return;
        }
    }
    sfx_interval += dt;
}

// --- Skin progress ---

void ResultScene::PlayWinGroup() {
    Profile* profile = Profile::Live();
    unlock_id = profile ? profile->GetUnlocking() : "";
    Show(winGroup, true);
    if (unlock_id.empty()) {
        Show(skinGroup, false);
        PlayEndGroup();
        return;
    }
    Show(skinGroup, true);
    unlock_step = true;
    auto preview = unlock_id.compare(0, 3, "hat") == 0 ? ShopManager::GetHatPreview(unlock_id)
                                                       : ShopManager::GetSkinPreview(unlock_id);
    if (preview)
        if (qv::Image* fill = fillSkin.Get()) {
            fill->sprite = preview;
            if (qv::Transform* parent = fill->transform()->parent())
                if (auto* icon = parent->gameObject()->GetComponent<qv::Image>())
                    icon->sprite = preview;
        }
    IncreaseFill(WIN_PROGRESS, true);
}

void ResultScene::IncreaseFill(float num, bool if_first) {
    Profile* profile = Profile::Live();
    const float from = profile ? profile->SkinProgress() : 0;
    const float end = AddSkinProgress(from, num);
    // What was earned (a won level, a watched ad) is kept now; the tween only shows it, and
    // closing the screen before it ends must not lose it.
    if (profile) profile->SetSkinProgress(end);
    qv::Handle<qv::Image> fill = fillSkin;
    qv::Handle<qv::Text> percent = percentText;
    fill_.Kill();
    fill_ =
        qv::Tweens::Value(from, end, 1.5f,
                          [fill, percent](float v) {
                              if (fill) fill->fillAmount = v;
                              if (percent)
                                  percent->text =
                                      std::to_string(int(qv::RoundHalfEven(v * 100))) + "%";
                          })
            .SetTarget(this)
            .OnComplete([this, end, if_first] {
                if (end >= 1) {
                    Show(endGroup, false);
                    final_step = false;
                    Sound("win-01");
                    qv::Transform* icon = fillSkin ? fillSkin->transform()->parent() : nullptr;
                    pop_.Kill();
                    pop_ = qv::Tweens::Sequence().SetTarget(this);
                    if (icon)
                        pop_.Append(qv::Tweens::Scale(icon, 1.5f, 0.3f))
                            .Append(qv::Tweens::Scale(icon, 1.35f, 0.3f).SetEase(qv::Ease::Linear));
                    pop_.AppendInterval(0.5f).AppendCallback([this] { PlayClaimGroup(); });
                } else if (if_first) {
                    afterFill_.Kill();
                    afterFill_ = qv::Tweens::DelayedCall(
                                     1,
                                     [this] {
                                         Show(increaseBtn, true);
                                         PlayEndGroup();
                                     },
                                     true)
                                     .SetTarget(this);
                }
            });
}

float ResultScene::AddSkinProgress(float from, float step) {
    auto percent = [](float v) {
        return std::isfinite(v) ? std::clamp(int(std::lround(v * 100)), 0, 100) : 0;
    };
    return float(std::min(percent(from) + percent(step), 100)) / 100.f;
}

void ResultScene::PlayClaimGroup() {
    Show(claimGroup, true);
}

// --- End group and wheel ---

void ResultScene::PlayEndGroup() {
    level_total_earned = Gem::Earned + int(std::ceil(total_bonus)) + int(std::ceil(total_boss));
    SetText(gemText, std::to_string(level_total_earned));
    Show(endGroup, true);
    final_step = true;
    closeDelay_.Kill();
    closeDelay_ = qv::Tweens::DelayedCall(
                      2, [this] { SetCloseEnable(); }, true)
                      .SetTarget(this);
}

void ResultScene::SetCloseEnable() {
    enable_close = true;
    if (qv::Text* quit = Quit.Get()) {
        quitFade_.Kill();
        quitFade_ = qv::TweenColor(quit, kQuitShown, 3).SetEase(qv::Ease::InSine);
    }
}

int ResultScene::GetSection(float x) {
    if (x >= -311 && x <= -226) return 0;
    if (x > -226 && x <= -135) return 1;
    if (x > -135 && x <= -44) return 2;
    if (x > -44 && x < 46) return 3;
    if (x >= 46 && x < 138) return 4;
    if (x >= 138 && x < 228) return 5;
    if (x >= 228 && x <= 318) return 6;
    return 0;
}

void ResultScene::ResetTag(int idx, int old_idx) {
    const int count = int(TagList.size());
    if (idx >= 0 && idx < count)
        if (qv::Text* tag = TagList[size_t(idx)].Get()) {
            tag->transform()->SetLocalScale({1.2f, 1.2f, 1});
            tag->color = qv::Colors::White;
        }
    if (old_idx >= 0 && old_idx < count && old_idx != idx)
        if (qv::Text* tag = TagList[size_t(old_idx)].Get()) {
            tag->transform()->SetLocalScale({1, 1, 1});
            tag->color = kTagGrey;
        }
}

void ResultScene::UpdateFinal() {
    qv::Image* mark = Mark.Get();
    qv::RectTransform* rect = mark ? mark->rectTransform() : nullptr;
    const float old = rect ? rect->anchoredPosition.x : 0;
    float x = old + qv::Time::deltaTime() * float(mark_direction) * MARK_SPEED;
    if (x >= MARK_MAX_X) {
        mark_direction = -1;
        x = MARK_MAX_X;
    } else if (x <= MARK_MIN_X) {
        mark_direction = 1;
        x = MARK_MIN_X;
    }
    const int section = GetSection(x);
    const int before = GetSection(old);
    if (section != before) {
        Sound("collect");
        ResetTag(section, before);
        x_gem = SectionMultiplier(section);
    }
    SetText(xGemText, "Get " + std::to_string(x_gem) + "X!");
    if (rect) rect->anchoredPosition.x = x;
}

// --- Buttons ---

void ResultScene::RequestReward(RewardType purpose, const char* continuation) {
    BaseAdsManager* ads = BaseAdsManager::INSTANCE();
    if (!ads) return;
    qv::Handle<ResultScene> self(this);
    std::string method = continuation;
    ads->ShowRewardAds(purpose, [self, method] {
        if (ResultScene* screen = self.Get()) screen->Invoke(method, kRewardDelay);
    });
}

void ResultScene::ClickIncrease() {
    RequestReward(RewardType::Skin_Progress, "_skinProgress");
}
void ResultScene::ClickClaim() {
    RequestReward(RewardType::End_Get_Skin, "_clickClaim");
}
void ResultScene::OnXGemClicked() {
    tapped_x_gem = x_gem;
    RequestReward(RewardType::Double_Money, "_doubleMoney");
}
void ResultScene::OnRevive() {
    RequestReward(RewardType::Revive, "_revive");
}
void ResultScene::OnSkipLevelClicked() {
    RequestReward(RewardType::Skip_Level, "_skipLevel");
}

void ResultScene::ClickLose() {
    Interstitial();
    Sound("collect-02");
    if (Profile* profile = Profile::Live()) profile->CreateNewSkinProgress();
    Show(claimGroup, false);
    Invoke("PlayEndGroup", 0.5f);
}

void ResultScene::OnReplayClicked() {
    Close(false);
}

void ResultScene::OnCloseClicked() {
    if (enable_close) Close(true);
}

void ResultScene::Close(bool win) {
    // A second tap in the same frames must not reload the level twice.
    if (closing_) return;
    closing_ = true;
    Interstitial();
    if (SceneMaster* scenes = SceneMaster::Instance()) {
        scenes->CloseScene(SceneID::Result);
        if (!win) scenes->ReloadScene(SceneID::Gameplay);
    }
    if (win)
        if (GameManager* manager = GameManager::Instance()) manager->SetInCity(true);
}

// --- Reward continuations ---

void ResultScene::_skinProgress() {
    Sound("collect-04");
    Show(increaseBtn, false);
    IncreaseFill(AD_PROGRESS, false);
}

void ResultScene::_clickClaim() {
    Sound("collect-04");
    if (ShopManager* shop = ShopManager::Instance()) shop->Unlock(unlock_id, true);
    if (Profile* profile = Profile::Live()) profile->CreateNewSkinProgress();
    Show(claimGroup, false);
    Invoke("PlayEndGroup", 0.5f);
}

void ResultScene::_doubleMoney() {
    final_step = false;
    const long long extra = (long long)level_total_earned * (tapped_x_gem - 1);
    if (Profile* profile = Profile::Live())
        profile->AddCoins(int(std::clamp<long long>(extra, 0, UserData::kMaxCurrency)));
    Sound("levelup");
    Close(true);
}

void ResultScene::_revive() {
    if (EventManager* bus = EventManager::Instance())
        bus->PostNotification(GameEvent::OnRevive, this);
    if (SceneMaster* scenes = SceneMaster::Instance()) scenes->CloseScene(SceneID::Result);
}

void ResultScene::_skipLevel() {
    unlock_step = false;
    RaiseLevel();
    Close(false);
}

}  // namespace game
