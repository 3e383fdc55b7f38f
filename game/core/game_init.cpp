/*
 * Starts analytics, sets the frame rate and then runs two waits side by side: a coroutine that
 * loads the next scene with activation held back, and a timed call that forces the continue. Both
 * meet in isNext, which LoadNext sets and the coroutine polls every frame.
 */
#include "game/core/game_init.h"

#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/services/analytics.h"
#include "game/ads/base_ads_manager.h"

namespace game {

QV_REFLECT(GameInit) {
    t.Field("ForceEnterGameCd", &GameInit::ForceEnterGameCd)
        .Field("isNext", &GameInit::isNext)
        .Method("LoadNext", &GameInit::LoadNext)
        .Method("DestroyAd", &GameInit::DestroyAd);
}

void GameInit::Awake() {
    qv::Analytics::Initialize();
    qv::Application::SetTargetFrameRate(60);
}

void GameInit::Start() {
    Invoke("DestroyAd", ForceEnterGameCd);
    StartCoroutine(LoadSceneAsync());
    // Release builds keep the engine's logger silent from here on.
    qv::Log::SetEnabled(qv::Application::isDebugBuild());
}

void GameInit::LoadNext() {
    isNext = true;
    if (BaseAdsManager* ads = BaseAdsManager::INSTANCE()) ads->NotShowOpenAd();
}

qv::Coroutine GameInit::LoadSceneAsync() {
    auto op = qv::SceneManager::LoadSceneAsync(1, qv::LoadSceneMode::Single);
    if (!op) co_return;
    op->allowSceneActivation = false;
    while (!op->isDone()) {
        // Progress and isNext may become ready in either order; the loop keeps running until the
        // load reports that it is done.
        if (op->progress() >= 0.9f && isNext) op->allowSceneActivation = true;
        co_await qv::NextFrame{};
    }
}

}  // namespace game
