/*
 * Runs a callback after a wait, as a coroutine on a host object in the active scene that is found
 * by name or created when needed.
 */
#include "game/core/delay_processor.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection_json.h"
#include "game/core/common_tools.h"

namespace game {

QV_REFLECT(DelayProcessor) {}

namespace {
// The action is taken by value so that it lives in the coroutine through the wait, after the
// caller has returned.
qv::Coroutine WaitThenRun(float time, std::function<void()> action) {
    co_await qv::WaitForSeconds{time};
    if (action) action();
}
}  // namespace

void DelayProcessor::DelayProcess(float time, std::function<void()> action) {
    qv::GameObject* host = CommonTools::FindSceneRoot(kHostName);
    if (!host) host = qv::GameObject::Create(kHostName);
    auto* processor = host->GetComponent<DelayProcessor>();
    // An object with the host's name may exist without the component.
    if (!processor) processor = host->AddComponent<DelayProcessor>();
    processor->DelayProcessFunc(time, std::move(action));
}

void DelayProcessor::DelayProcessFunc(float time, std::function<void()> action) {
    StartCoroutine(WaitThenRun(time, std::move(action)));
}

}  // namespace game
