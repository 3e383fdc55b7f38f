/*
 * Drives the development overlay: a frame-time readout and three cheat buttons for level and
 * currency. Awake reads the overlay setting once and switches the readout, the buttons and the
 * navigation drawing from it. Update then smooths the real frame time by moving a tenth of the way
 * to each new sample, and LateUpdate draws the result. The level buttons change and save the
 * profile before they reload the gameplay scene.
 */
#include "game/ui/game_debug.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/navigation/navigation.h"
#include "engine/services/service_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/core/scene_master.h"

namespace game {

QV_REFLECT(GameDebug) {
    t.Field("debug", &GameDebug::debug)
        .Field("autoScreenshot", &GameDebug::autoScreenshot)
        .Field("lastLevelButton", &GameDebug::lastLevelButton)
        .Field("nextLevelButton", &GameDebug::nextLevelButton)
        .Field("AddCoinButton", &GameDebug::AddCoinButton)
        .Field("deltaTime", &GameDebug::deltaTime);
    // The scene binds the buttons to these names, so a rename here has to be matched in the scene
    // data.
    t.Method("OnLastLevel", &GameDebug::OnLastLevel);
    t.Method("OnNextLevel", &GameDebug::OnNextLevel);
    t.Method("OnAddCoins", &GameDebug::OnAddCoins);
}

namespace {}  // namespace

std::string GameDebug::FrameTimeText(float seconds) {
    // A zero frame time, as before the first Update, reads as 0 fps instead of dividing by zero.
    const double fps = seconds > 0 ? 1.0 / seconds : 0.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", double(seconds) * 1000.0, fps);
    return text;
}

bool GameDebug::OverlaySettingOn() {
    const std::string value = qv::ServiceSettings::Get(qv::setting::kDebugOverlay);
    return value == "1" || value == "true";
}

void GameDebug::Awake() {
    const bool shown = OverlaySettingOn();
    // The setting only ever turns the readout on: a `debug` already true in the scene data stays
    // true with the setting off, while the buttons and navigation drawing follow the setting.
    if (shown) debug = true;
    // The townspeople's walkable area and paths show with the rest of the overlay.
    qv::NavMeshSurface::showDebug = shown;
    for (const auto& button : {lastLevelButton, nextLevelButton, AddCoinButton})
        if (qv::Button* b = button.Get()) b->gameObject()->SetActive(shown);
}

void GameDebug::Update() {
    // Real time, so a paused or slowed game still shows what a frame costs.
    deltaTime += (qv::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
}

void GameDebug::LateUpdate() {
    if (!debug) return;
    const int width = qv::Screen::width();
    const int height = qv::Screen::height();
    const int size = LabelFontSize(height);
    // Gui rectangles start at the bottom left; the readout sits on the top edge.
    const float band = float(height / 50);
    // Band and font size are both a fiftieth of the height in whole pixels: on a 1080-pixel screen
    // each is 21, so the band starts at y = 1059.
    qv::Gui::Label(qv::Rect(0, float(height) - band, float(width), band), FrameTimeText(deltaTime),
                   float(size), qv::Color(0, 0, 0.5f, 1), qv::TextAnchor::UpperLeft);
}

void GameDebug::LeaveCityAndReload() {
    if (!GameManager::ShuttingDown())
        if (GameManager* manager = GameManager::Instance()) manager->SetInCity(false);
    if (!SceneMaster::ShuttingDown())
        if (SceneMaster* master = SceneMaster::Instance()) master->ReloadScene(SceneID::Gameplay);
}

void GameDebug::OnLastLevel() {
    // Level 1 is the floor: there nothing is changed or saved, yet the scene still reloads below.
    if (Profile* profile = Profile::Live(); profile && profile->Level() > 1) {
        profile->SetLevel(profile->Level() - 1);
        profile->RequestSave();
    }
    LeaveCityAndReload();
}

void GameDebug::OnNextLevel() {
    if (Profile* profile = Profile::Live()) {
        profile->SetLevel(profile->Level() + 1);
        profile->RequestSave();
    }
    LeaveCityAndReload();
}

void GameDebug::OnAddCoins() {
    if (Profile* profile = Profile::Live()) {
        profile->AddCoins(kGrant);
        profile->AddMoney(kGrant);
    }
}

}  // namespace game
