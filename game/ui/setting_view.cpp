/*
 * Runs the settings panel: opening and closing it, switching sound and vibration, and showing the
 * privacy policy. Each switch is a pair of buttons of which one is visible. A tap writes to the
 * live user settings and then calls Refresh, which reads them back, so the buttons show the stored
 * state and not the tap itself.
 */
#include "game/ui/setting_view.h"
#include "game/core/object_tools.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/services/service_settings.h"
#include "engine/services/url_opener.h"
#include "game/core/user_settings.h"
#include "game/shop/shop_manager.h"

namespace game {

QV_REFLECT(SettingView) {
    t.Field("soundOnButton", &SettingView::soundOnButton)
        .Field("soundOffButton", &SettingView::soundOffButton)
        .Field("vibratioOnButton", &SettingView::vibratioOnButton)
        .Field("vibratioOffButton", &SettingView::vibratioOffButton)
        .Field("privacyPanel", &SettingView::privacyPanel);
    t.Method("OnShowButton", &SettingView::OnShowButton);
    t.Method("OnCloseButton", &SettingView::OnCloseButton);
    t.Method("OnSoundOnButton", &SettingView::OnSoundOnButton);
    t.Method("OnSoundOffButton", &SettingView::OnSoundOffButton);
    t.Method("OnVibratioOnButton", &SettingView::OnVibratioOnButton);
    t.Method("OnVibratioOffButton", &SettingView::OnVibratioOffButton);
    t.Method("OnPrivacyButton", &SettingView::OnPrivacyButton);
    t.Method("OnPrivacyCloseButton", &SettingView::OnPrivacyCloseButton);
}

namespace {
UserSettings* Settings() {
    return UserSettings::Live();
}

void SetSound(bool on) {
    if (UserSettings* s = Settings()) s->SetSoundOn(on);
}

void SetVibrate(bool on) {
    if (UserSettings* s = Settings()) s->SetVibrateOn(on);
}
}  // namespace

void SettingView::OnShowButton() {
    ShopManager* shop = ShopManager::Live();
    // Init comes first so that the guide state below is read from a shop that has been set up.
    if (shop && !shop->Initialized) shop->Init();
    // While the item shop guide is in state 1 the panel refuses to open. With no shop or no shop
    // data it opens normally.
    if (shop && shop->data && shop->data->itemShopGuideState == 1) return;
    gameObject()->SetActive(true);
    // The settings may have changed since the panel was last open, so the buttons are set anew on
    // each opening.
    Refresh();
}

void SettingView::OnCloseButton() {
    gameObject()->SetActive(false);
}

void SettingView::Refresh() {
    UserSettings* s = Settings();
    // Without live settings both switches show as on, and taps leave them so because SetSound and
    // SetVibrate then do nothing.
    const bool sound = s ? s->SoundOn() : true;
    const bool vibrate = s ? s->VibrateOn() : true;
    Show(soundOnButton, sound);
    Show(soundOffButton, !sound);
    Show(vibratioOnButton, vibrate);
    Show(vibratioOffButton, !vibrate);
}

void SettingView::OnSoundOnButton() {
    // The "on" button is the one visible while sound is on, so tapping it turns sound off; the
    // other three follow the same pattern.
    SetSound(false);
    Refresh();
}

void SettingView::OnSoundOffButton() {
    SetSound(true);
    Refresh();
}

void SettingView::OnVibratioOnButton() {
    SetVibrate(false);
    Refresh();
}

void SettingView::OnVibratioOffButton() {
    SetVibrate(true);
    Refresh();
}

void SettingView::OnPrivacyButton() {
    const std::string url = qv::ServiceSettings::Get(qv::setting::kPrivacyPolicyUrl);
    if (url.empty()) {
        // Without an address the game's own copy of the policy answers the tap.
        qv::Log::Info("Settings: no privacy-policy address is set (",
                      qv::ServiceSettings::EnvironmentName(qv::setting::kPrivacyPolicyUrl),
                      " or settings.json); showing the bundled policy");
        Show(privacyPanel, true);
        return;
    }
    // Reached only with an address set; the bundled panel is then not shown.
    qv::UrlOpener::Open(url);
}

void SettingView::OnPrivacyCloseButton() {
    Show(privacyPanel, false);
}

}  // namespace game
