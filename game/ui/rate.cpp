/*
 * Decides whether to offer the rating prompt, lights the chosen stars and acts on the rate button.
 * The offer is judged on the first enable only; pressing the button stores a flag that rules out
 * later offers, then leads to a toast or the store page.
 */
#include "game/ui/rate.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/services/service_settings.h"
#include "engine/services/url_opener.h"
#include "engine/storage/prefs.h"
#include "game/core/profile.h"
#include "game/ui/tessivo_utils.h"

namespace game {

QV_REFLECT(Rate) {
    t.Field("starGroup", &Rate::starGroup)
        .Field("content", &Rate::content)
        .Field("result", &Rate::result);
    t.Method("OnStarClick", &Rate::OnStarClick);
    t.Method("OnRateClick", &Rate::OnRateClick);
}

void Rate::OnEnable() {
    // Decided once, when the prompt first comes up with the scene.
    if (checked_) return;
    checked_ = true;
    // The default of -1 means the flag was never written; it and 0 both still allow the offer.
    const int rated = qv::Prefs::GetInt(RATE_SHOWED_KEY, -1);
    Profile* profile = Profile::Live();
    const bool offer = profile && profile->Level() == kPromptLevel && rated <= 0;
    if (qv::GameObject* c = content.Get()) c->SetActive(offer);
}

void Rate::OnStarClick(int index) {
    result = index;
    qv::Transform* group = starGroup.Get();
    if (!group) return;
    for (int i = 0; i < group->childCount(); ++i) {
        qv::Transform* star = group->GetChild(i);
        // Clicking index 2 lights stars 0, 1 and 2 and darkens the rest, so a lower second pick
        // also works.
        if (star->childCount() > 0) star->GetChild(0)->gameObject()->SetActive(index >= i);
    }
}

void Rate::OnRateClick() {
    gameObject()->SetActive(false);
    // Stored before the branches below, so a low rating or an unset store host also ends the
    // prompt for good.
    qv::Prefs::SetInt(RATE_SHOWED_KEY, 1);
    // The index is 0-based: 0 to 2 are one to three stars, 3 and 4 are four and five.
    if (result < 3) {
        tessivo::Utils::Toast(kThanks);
        return;
    }
    const std::string host = qv::ServiceSettings::Get(qv::setting::kStoreHost);
    if (host.empty()) {
        qv::Log::Warning("Rate: no store host is set (",
                         qv::ServiceSettings::EnvironmentName(qv::setting::kStoreHost),
                         " or settings.json)");
        return;
    }
    qv::UrlOpener::Open(StorePageUrl(host));
}

std::string Rate::StorePageUrl(const std::string& storeHost) {
    std::string host = storeHost;
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    return host + "/store/apps/details?id=" + kApplicationId;
}

}  // namespace game
