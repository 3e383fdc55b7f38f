/*
 * Turns a tap on one of three cards into one more saved level. A tap either pays coins and grants
 * at once, or asks for a rewarded ad whose callback schedules the same grant by method name after
 * a short delay. The grant writes the profile, redraws its card, then passes the gain to the
 * character with an effect and a sound. While the panel is enabled, coin changes redraw the cards,
 * and a tap trusts the affordability stored by the last redraw.
 */
#include "game/shop/upgrades/upgrade.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "game/ads/base_ads_manager.h"
#include "game/core/effect_manager.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/core/sound_manager.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "game/shop/shop_manager.h"
#include "game/shop/upgrades/upgrade_button.h"

namespace game {

// The names of the three grant methods match the strings in kKinds that Tap hands to Invoke, so
// rename both together.
QV_REFLECT(Upgrade) {
    t.Field("SpeedBtn", &Upgrade::SpeedBtn)
        .Field("TallBtn", &Upgrade::TallBtn)
        .Field("WeightBtn", &Upgrade::WeightBtn)
        .Field("PlayerControl", &Upgrade::PlayerControl)
        .Method("Speedup", &Upgrade::Speedup)
        .Method("Tallup", &Upgrade::Tallup)
        .Method("Weightup", &Upgrade::Weightup)
        .Method("_upgradeSpeedUp", &Upgrade::_upgradeSpeedUp)
        .Method("_upgradeTallup", &Upgrade::_upgradeTallup)
        .Method("_upgradeWeightup", &Upgrade::_upgradeWeightup)
        .Method("UpgradeEffect", &Upgrade::UpgradeEffect);
}

namespace {

// What differs between the three cards.
struct UpgradeKind {
    const char* grant;       // the delayed grant's method name
    const char* shortLog;    // logged when the coins fall short
    const char* grantLog;    // logged for the level
    bool grantLogsOnAdOnly;  // weight logs its level only when an ad pays for it
    int (Profile::*get)() const;
    void (Profile::*set)(int);
};

// Indexed by the integer value of Kind, so the rows must keep the enum's order: Speed, Tall,
// Weight.
constexpr UpgradeKind kKinds[] = {
    {"_upgradeSpeedUp", "速度-钻石不足!", "upgrade速度", false},
    {"_upgradeTallup", "身高-钻石不足!", "upgrade身高", false},
    {"_upgradeWeightup", "体重-钻石不足!", "upgrade体重", true},
};

}  // namespace

// Refreshes first because coins may have changed while the panel was disabled and not listening.
void Upgrade::OnEnable() {
    Refresh();
    if (EventManager* bus = EventManager::Live()) {
        bus->AddListener(GameEvent::OnCoinChange, OnEvent(this, &Upgrade::UpdateCost));
        listening_ = true;
    }
}

// listening_ pairs the removal with an add that really happened: when no bus was live at enable
// time there is nothing to remove. It is cleared before the bus is looked up, so a bus that has
// gone since still leaves the flag right for the next enable.
void Upgrade::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    if (EventManager* bus = EventManager::Live())
        bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent(this, &Upgrade::UpdateCost));
}

void Upgrade::UpdateCost(GameEvent, qv::Component*, const EventParam&) {
    Refresh();
}

// Without a live profile the cards keep what they last showed. The balance is read once, so all
// three are judged against the same number of coins.
void Upgrade::Refresh() {
    Profile* profile = Profile::Live();
    if (!profile) return;
    const int coins = profile->Coins();
    // Speed, tall, weight: the order of kKinds.
    for (int i = 0; i < 3; ++i)
        if (UpgradeButton* card = Card(static_cast<Kind>(i)))
            card->ChangeState(LevelOf(*profile, static_cast<Kind>(i)), coins);
}

int Upgrade::LevelOf(const Profile& profile, Kind kind) {
    switch (kind) {
        case Kind::Speed:
            return profile.Speed_lv();
        case Kind::Tall:
            return profile.Tall_lv();
        case Kind::Weight:
            return profile.Weight_lv();
    }
    return 0;
}

void Upgrade::Speedup() {
    Tap(Kind::Speed);
}
void Upgrade::Tallup() {
    Tap(Kind::Tall);
}
void Upgrade::Weightup() {
    Tap(Kind::Weight);
}

void Upgrade::_upgradeSpeedUp() {
    Grant(Kind::Speed);
}
void Upgrade::_upgradeTallup() {
    Grant(Kind::Tall);
}
void Upgrade::_upgradeWeightup() {
    Grant(Kind::Weight);
}

void Upgrade::Tap(Kind kind) {
    // The item-shop guide holds the player on the shop button.
    ShopManager* shop = ShopManager::Live();
    if (shop && shop->ItemShopGuideState() == 1) return;
    Profile* profile = Profile::Live();
    UpgradeButton* card = Card(kind);
    if (!profile || !card) return;
    const UpgradeKind& k = kKinds[static_cast<int>(kind)];

    // Tests the flag and price stored by the card's last ChangeState, not the live balance. With
    // default prices, level 0 and 50 coins, the cost is 50 and the card is affordable; paying
    // leaves 0, and the grant then redraws the card at level 1 with a cost of 60, now showing the
    // ad face.
    if (card->CheckState()) {
        // Paying re-evaluates all three cards through OnCoinChange before the level rises.
        profile->AddCoins(-card->GetCost());
        Grant(kind);
        return;
    }
    qv::Log::Debug(k.shortLog);
    BaseAdsManager* ads = BaseAdsManager::INSTANCE();
    if (!ads) return;
    qv::Handle<Upgrade> self(this);
    // The reward can arrive after this panel is destroyed, so the callback keeps a handle and not
    // a bare pointer. Capturing k by reference is fine because kKinds has static storage and
    // outlives any callback.
    ads->ShowRewardAds(RewardType::Starting_Upgrade, [self, &k] {
        Upgrade* panel = self.Get();
        if (!panel) return;  // the start screen is gone: nothing to pay out into
        if (k.grantLogsOnAdOnly) qv::Log::Debug(k.grantLog);
        panel->Invoke(k.grant, kAdGrantDelay);
    });
}

// Takes no payment itself: the caller must have settled it. The level is read afresh here and not
// carried over from the tap, so a delayed ad grant adds one to whatever the level has become by
// then.
void Upgrade::Grant(Kind kind) {
    Profile* profile = Profile::Live();
    if (!profile) return;
    const UpgradeKind& k = kKinds[static_cast<int>(kind)];
    if (!k.grantLogsOnAdOnly) qv::Log::Debug(k.grantLog);
    const int level = LevelOf(*profile, kind) + 1;
    switch (kind) {
        case Kind::Speed:
            profile->SetSpeed_lv(level);
            break;
        case Kind::Tall:
            profile->SetTall_lv(level);
            break;
        case Kind::Weight:
            profile->SetWeight_lv(level);
            break;
    }
    // Only this card's price depends on the raised level, so the other two need no redraw here.
    if (UpgradeButton* card = Card(kind)) card->ChangeState(level, profile->Coins());

    // The new level is already in the profile, so a missing controller or body skips only the
    // immediate change on the character, not the upgrade.
    if (PlayerController* pc = Controller()) {
        switch (kind) {
            case Kind::Speed:
                pc->SpeedLvUp(1);
                break;
            case Kind::Tall:
                if (Player* player = pc->GetPlayer()) player->CalculateTall("+1", false);
                break;
            case Kind::Weight:
                if (Player* player = pc->GetPlayer()) player->CalculateWeight("+1", false);
                break;
        }
    }
    UpgradeEffect();
}

// The effects need the controller's transform to attach to, while the sound does not, so the sound
// can still play when there is no character.
void Upgrade::UpgradeEffect() {
    if (PlayerController* pc = Controller())
        if (!EffectManager::ShuttingDown())
            if (EffectManager* effects = EffectManager::Instance()) {
                effects->PlayEffect("LevelupCylinderBlue", pc->transform(), true, 0);
                effects->PlayEffect("MagicBuffBlue", pc->transform(), true, 0);
            }
    if (!SoundManager::ShuttingDown())
        if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX("levelup", 1);
}

// Gives null when the card object is unset, gone or has no UpgradeButton, so callers must test the
// result.
UpgradeButton* Upgrade::Card(Kind kind) const {
    const qv::Handle<qv::GameObject>& object = kind == Kind::Speed  ? SpeedBtn
                                               : kind == Kind::Tall ? TallBtn
                                                                    : WeightBtn;
    qv::GameObject* g = object.Get();
    return g ? g->GetComponent<UpgradeButton>() : nullptr;
}

// The game manager is asked only when PlayerControl resolves to nothing; an object that is set but
// carries no PlayerController gives null with no fallback.
PlayerController* Upgrade::Controller() const {
    if (qv::GameObject* g = PlayerControl.Get()) return g->GetComponent<PlayerController>();
    if (GameManager::ShuttingDown()) return nullptr;
    GameManager* manager = GameManager::Instance();
    return manager ? manager->GetPlayerController() : nullptr;
}

}  // namespace game
