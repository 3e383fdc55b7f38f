/*
 * Drives the city panel from three events. OnSetInCity shows it with just the next-level button,
 * OnPlayCityUnlock swaps the button for the title and clears the neighbouring panels, and
 * OnPlayCityUnlockEnd starts the bonus counter. Update advances that counter through StepCounter,
 * which pays the coins and brings the button back at the total. OnNextLevel then leaves the city
 * and reloads the gameplay scene.
 */
#include "game/city/next_level.h"
#include "game/core/object_tools.h"

#include <string>

#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "game/ads/base_ads_manager.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/core/scene_master.h"
#include "game/core/sound_manager.h"
#include "game/level/gameplay.h"
#include "game/ui/global_coin.h"

namespace game {

QV_REFLECT(NextLevel) {
    t.Field("Button", &NextLevel::Button)
        .Field("Title", &NextLevel::Title)
        .Field("Bonus", &NextLevel::Bonus)
        .Field("Gem", &NextLevel::Gem)
        .Field("BonusText", &NextLevel::BonusText)
        .Field("BonusCount", &NextLevel::BonusCount)
        .Field("currentCount", &NextLevel::currentCount)
        .Field("addCount", &NextLevel::addCount)
        .Field("countScroll", &NextLevel::countScroll)
        .Method("OnNextLevel", &NextLevel::OnNextLevel);
}

namespace {

void ShowText(const qv::Handle<qv::Text>& text, bool shown) {
    if (qv::Text* t = text.Get()) t->gameObject()->SetActive(shown);
}

void SetCount(const qv::Handle<qv::Text>& text, int count) {
    if (qv::Text* t = text.Get()) t->text = "x " + std::to_string(count);
}

}  // namespace

void NextLevel::Awake() {
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(GameEvent::OnSetInCity, OnEvent(this, &NextLevel::OnSetInCity));
        bus->AddListener(GameEvent::OnPlayCityUnlock, OnEvent(this, &NextLevel::OnPlayCityUnlock));
        bus->AddListener(GameEvent::OnPlayCityUnlockEnd,
                         OnEvent(this, &NextLevel::OnPlayCityUnlockEnd));
    }
    // The listeners are added first and do not depend on the object being active, which is how
    // OnSetInCity can switch the panel back on.
    gameObject()->SetActive(false);
}

void NextLevel::OnDestroy() {
    // Asked before Instance(), so the event bus is not reached for during shutdown.
    if (EventManager::ShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance()) {
        bus->RemoveEvent(GameEvent::OnSetInCity, OnEvent(this, &NextLevel::OnSetInCity));
        bus->RemoveEvent(GameEvent::OnPlayCityUnlock, OnEvent(this, &NextLevel::OnPlayCityUnlock));
        bus->RemoveEvent(GameEvent::OnPlayCityUnlockEnd,
                         OnEvent(this, &NextLevel::OnPlayCityUnlockEnd));
    }
}

void NextLevel::OnSetInCity(GameEvent, qv::Component*, const EventParam&) {
    gameObject()->SetActive(true);
    Show(Button, true);
    Show(Title, false);
    Show(Bonus, false);
    Show(Gem, false);
    ShowText(BonusText, false);
    readAhead_ = true;
}

void NextLevel::OnPlayCityUnlock(GameEvent, qv::Component*, const EventParam&) {
    // The button stays hidden until StepCounter has finished, so the next level cannot be started
    // from it in the middle of the celebration.
    Show(Button, false);
    Show(Title, true);
    // Only the coin counters stay beside the panel while the camera tours the city.
    qv::Transform* parent = transform()->parent();
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i) {
        qv::GameObject* sibling = parent->GetChild(i)->gameObject();
        // The panel must stay active itself, because its Update runs the counter later.
        if (sibling == gameObject()) continue;
        if (sibling->GetComponentInChildren<GlobalCoin>(true)) continue;
        sibling->SetActive(false);
    }
}

void NextLevel::OnPlayCityUnlockEnd(GameEvent, qv::Component*, const EventParam&) {
    Show(Bonus, true);
    Show(Gem, true);
    ShowText(BonusText, true);
    SetCount(BonusText, 0);
    currentCount = 0;
    countScroll = true;
}

void NextLevel::Update() {
    if (readAhead_) {
        // Cleared before the read, so one showing of the city asks for the level once.
        readAhead_ = false;
        if (Profile* profile = Profile::Instance()) Gameplay::ReadAhead(profile->Level());
    }
    if (countScroll) StepCounter();
}

// The step is addCount cut to a whole number, and addCount grows by 0.5 a frame. Starting from 0
// the steps are 0, 0, 1, 1, 2, 2 and the count runs 0, 0, 1, 2, 4, 6; with a BonusCount of 5 the
// sixth frame is cut back to 5 and pays the last coin.
void NextLevel::StepCounter() {
    const int before = currentCount;
    currentCount += int32_t(addCount);
    addCount += 0.5f;
    if (currentCount >= BonusCount) {
        countScroll = false;
        currentCount = BonusCount;
        Show(Title, false);
        Show(Button, true);
    }
    SetCount(BonusText, currentCount);
    // Taken after the cut to BonusCount, so the payments never add up to more than the bonus.
    // Frames with a step of 0 pay nothing and stay silent.
    if (currentCount != before) {
        if (Profile* profile = Profile::Instance()) profile->AddCoins(currentCount - before);
        if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX("diamond", 1);
    }
}

// Each manager is looked up separately, so an absent one skips its own step and the others still
// run. The in-city flag is cleared before the reload is requested.
void NextLevel::OnNextLevel() {
    if (BaseAdsManager* ads = BaseAdsManager::INSTANCE()) ads->ShowNormalInterstitial();
    if (GameManager* manager = GameManager::Instance()) manager->SetInCity(false);
    if (SceneMaster* scenes = SceneMaster::Instance()) scenes->ReloadScene(SceneID::Gameplay);
}

}  // namespace game
