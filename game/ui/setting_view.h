#pragma once
// The settings panel: sound and vibration switches and the privacy-policy link. Each switch is a
// pair of objects, the on-look shown while the setting is on and the off-look while it is off;
// pressing the visible look flips the setting.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qv {
class GameObject;
}

namespace game {

class SettingView : public qv::Component {
    QV_COMPONENT(SettingView)
public:
    // The field names are spelled as the scene data has them.
    qv::Handle<qv::GameObject> soundOnButton;
    qv::Handle<qv::GameObject> soundOffButton;
    qv::Handle<qv::GameObject> vibratioOnButton;
    qv::Handle<qv::GameObject> vibratioOffButton;
    /// The game's own copy of the privacy policy, shown when no address is set.
    qv::Handle<qv::GameObject> privacyPanel;

    /// Bound to the HUD's settings button: opens the panel, except while the item-shop guide
    /// runs (the guide wants the player's finger elsewhere).
    void OnShowButton();
    void OnCloseButton();
    /// Pressing the shown on-look turns sound off; the off-look turns it back on.
    void OnSoundOnButton();
    void OnSoundOffButton();
    void OnVibratioOnButton();
    void OnVibratioOffButton();
    /// Opens the privacy-policy page (the setting "privacy_policy_url") in the browser.
    void OnPrivacyButton();
    /// Closes the bundled policy.
    void OnPrivacyCloseButton();

    /// Shows each switch's look for the current settings.
    void Refresh();
};

}  // namespace game
