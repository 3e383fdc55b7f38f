/*
 * Repeats a countdown while CountDownFlag is set, shows a fill and digits near its end, and asks
 * the ads manager for a normal interstitial when it runs out. Awake finds the display's parts and
 * Start hides it; Update does nothing until StartCountDown sets the flag.
 */
#include "game/ads/count_down_manger.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/base_ads_manager.h"

namespace game {

QV_REFLECT(CountDownManger) {
    t.Field("countDown", &CountDownManger::countDown)
        .Field("MaxTime", &CountDownManger::MaxTime)
        .Field("OnUITime", &CountDownManger::OnUITime)
        .Method("StartCountDown", &CountDownManger::StartCountDown)
        .Method("StopCountDown", &CountDownManger::StopCountDown);
}

void CountDownManger::Awake() {
    if (!countDown) return;
    if (qv::Transform* t = countDown->transform()->Find("Image/CountDown"))
        TimerText = t->gameObject()->GetComponent<qv::Text>();
    if (qv::Transform* f = countDown->transform()->Find("Filled"))
        ImageFill = f->gameObject()->GetComponent<qv::Image>();
}

void CountDownManger::Start() {
    if (countDown) countDown->SetActive(false);
    Timer = MaxTime;
}

void CountDownManger::StartCountDown() {
    CountDownFlag = true;
    Timer = MaxTime;
}

void CountDownManger::StopCountDown() {
    CountDownFlag = false;
    if (countDown) countDown->SetActive(false);
}

void CountDownManger::Update() {
    if (!CountDownFlag) return;
    Timer -= qv::Time::deltaTime();
    // The limit is 6 because the digits are cut to whole numbers: 5.9 shows as 5, the first digit
    // seen.
    if (Timer >= 0 && Timer < 6) {
        if (countDown) countDown->SetActive(true);
        // With OnUITime 5 the fill is 0 until Timer reaches 5, (5 - 3) / 4 = 0.5 at 3, and full
        // from 1 down. OnUITime must be above 1.
        if (ImageFill)
            ImageFill->fillAmount = std::clamp((OnUITime - Timer) / (OnUITime - 1), 0.f, 1.f);
        if (TimerText) TimerText->text = std::to_string(int(Timer));
    }
    if (Timer < 0) {
        if (TimerText) TimerText->text = "0";
        if (countDown) countDown->SetActive(false);
        // The cycle restarts whether or not an ad is shown.
        if (BaseAdsManager* ads = BaseAdsManager::INSTANCE()) ads->ShowNormalInterstitial();
        Timer = MaxTime;
    }
}

}  // namespace game
