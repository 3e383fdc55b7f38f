/*
 * Calls the settings panel's handlers and compares its looks with the state kept outside it: the
 * user settings, the shop guide's state and the address opener. Opening the panel picks one look
 * of each on/off pair from the stored settings, and a press then changes the stored value and the
 * look together. Every test builds its own closed panel and sets any state it needs before opening
 * it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/services/url_opener.h"
#include "game/core/user_settings.h"
#include "game/shop/shop_manager.h"
#include "game/ui/setting_view.h"
#include "tests/game/ui/menu_fixture.h"
#include "tests/testing/harness.h"

namespace game {
namespace {

class SettingsTest : public testing::MenuTest {
protected:
    // A closed panel with its four switch looks.
    SettingView* MakePanel() {
        qv::GameObject* panel = qv::GameObject::Create("SettingsPanel");
        // Closed before the component is added, so that a panel found open was opened by
        // OnShowButton.
        panel->SetActive(false);
        auto* view = panel->AddComponent<SettingView>();
        auto look = [&](const char* name) {
            return qv::GameObject::Create(name, panel->transform());
        };
        view->soundOnButton = look("SoundOn");
        view->soundOffButton = look("SoundOff");
        view->vibratioOnButton = look("VibrationOn");
        view->vibratioOffButton = look("VibrationOff");
        return view;
    }
    // One letter per look, in field order: '1' shown, '0' hidden.
    static std::string Looks(const SettingView* view) {
        std::string out;
        for (auto* g : {view->soundOnButton.Get(), view->soundOffButton.Get(),
                        view->vibratioOnButton.Get(), view->vibratioOffButton.Get()})
            out += g->activeSelf() ? '1' : '0';
        return out;
    }
};

TEST_F(SettingsTest, OpeningShowsTheStoredSettings) {
    // Changed before opening, since both settings start on: "0110" instead of "1010" shows that
    // the panel read the stored value.
    UserSettings::Instance()->SetSoundOn(false);
    SettingView* view = MakePanel();
    view->OnShowButton();
    EXPECT_TRUE(view->gameObject()->activeSelf());
    EXPECT_EQ(Looks(view), "0110");
    view->OnCloseButton();
    EXPECT_FALSE(view->gameObject()->activeSelf());
}

TEST_F(SettingsTest, PressingTheShownLookFlipsTheSetting) {
    // Each press in turn, from both settings on; the looks and the stored values after it.
    struct Row {
        const char* press;  // the handler, by the name the scene binds
        bool sound, vibrate;
        const char* looks;
    };
    // The rows build on each other and cannot be reordered. Sound goes off, then vibration, then
    // each comes back, so the second row still expects sound off and the last one ends at the
    // starting "1010".
    const Row rows[] = {
        {"OnSoundOnButton", false, true, "0110"},
        {"OnVibratioOnButton", false, false, "0101"},
        {"OnSoundOffButton", true, false, "1001"},
        {"OnVibratioOffButton", true, true, "1010"},
    };
    SettingView* view = MakePanel();
    view->OnShowButton();
    ASSERT_EQ(Looks(view), "1010");
    UserSettings* settings = UserSettings::Instance();
    for (size_t i = 0; i < std::size(rows); ++i) {
        // Pressed through the handler's name rather than a direct call, so the names are tested
        // along with the behaviour.
        ASSERT_TRUE(view->CallMethod(rows[i].press)) << rows[i].press;
        EXPECT_EQ(settings->SoundOn(), rows[i].sound) << i;
        EXPECT_EQ(settings->VibrateOn(), rows[i].vibrate) << i;
        EXPECT_EQ(Looks(view), rows[i].looks) << i;
    }
}

TEST_F(SettingsTest, TheShopGuideKeepsThePanelShut) {
    ShopManager::Instance()->SetItemShopGuideState(1);
    SettingView* view = MakePanel();
    view->OnShowButton();
    EXPECT_FALSE(view->gameObject()->activeSelf());
    // Only the guide's state changes between the two attempts: the same panel that stayed shut at
    // 1 opens at 2.
    ShopManager::Instance()->SetItemShopGuideState(2);
    view->OnShowButton();
    EXPECT_TRUE(view->gameObject()->activeSelf());
}

TEST_F(SettingsTest, PrivacyLinkOpensOnlyWebPages) {
    struct Row {
        const char* setting;
        bool opens;
    };
    const Row rows[] = {{"https://quorvane.example/privacy", true},
                        {"HTTP://quorvane.example/privacy", true},
                        {"file:///etc/passwd", false},
                        {"javascript:alert(1)", false},
                        {"https://", false},
                        {"", false}};
    SettingView* view = MakePanel();
    for (const Row& row : rows) {
        // Reset for each row, so the count is 1 or 0 for this press alone.
        qv::UrlOpener::ResetForTests();
        ::setenv("QUORVANE_PRIVACY_POLICY_URL", row.setting, 1);
        // Made anew for each row, so a line logged for an earlier refusal cannot pass for this
        // one's.
        qv::testing::LogCapture log;
        view->OnPrivacyButton();
        EXPECT_EQ(qv::UrlOpener::OpenedCount(), row.opens ? 1 : 0) << row.setting;
        // An accepted address must arrive exactly as it was set, capitals included.
        EXPECT_EQ(qv::UrlOpener::LastUrl(), row.opens ? row.setting : "") << row.setting;
        // A refused or missing address says why.
        if (!row.opens) {
            EXPECT_FALSE(log.lines().empty()) << row.setting;
        }
    }
}

}  // namespace
}  // namespace game
