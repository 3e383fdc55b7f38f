/*
 * Turns a collider that entered a trigger into the player objects behind it, and passes feedback
 * on to the task, sound and effect managers. A trigger first filters with the tag check, then
 * looks up the body or controller, and either lookup may come back null. The feedback calls tell
 * their probe first and then go to the manager, so a probe hears the call even when no manager is
 * there to serve it.
 */
#include "game/run/gates/road_contact.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "game/core/effect_manager.h"
#include "game/core/game_const.h"
#include "game/core/game_manager.h"
#include "game/core/sound_manager.h"
#include "game/run/player.h"
#include "game/run/player_controller.h"
#include "game/tasks/task_manager.h"

namespace game {

bool IsPlayerCollider(const qv::Collider* other) {
    if (!other || !other->gameObject()) return false;
    const std::string& tag = GameConst::Data().playertag;
    // An empty tag matches nothing, so without a configured player tag no collider counts as the
    // player.
    return !tag.empty() && other->CompareTag(tag);
}

Player* BodyOf(const qv::Collider* other) {
    if (!other || !other->gameObject()) return nullptr;
    return other->gameObject()->GetComponentInChildren<Player>();
}

PlayerController* ControllerOf(const qv::Collider* other) {
    if (!other || !other->gameObject()) return nullptr;
    if (auto* pc = other->GetComponent<PlayerController>()) return pc;
    return other->gameObject()->GetComponentInChildren<PlayerController>();
}

void CountTask(int taskType, int quantity) {
    if (RoadFeedbackProbe::onTask) RoadFeedbackProbe::onTask(taskType, quantity);
    // ShuttingDown is asked before Instance, so that feedback sent during teardown ends here and
    // does not reach for the manager. The sound, effect and city calls keep the same order.
    if (TaskManager::ShuttingDown()) return;
    if (TaskManager* tasks = TaskManager::Instance()) tasks->RunTask(taskType, quantity);
}

void RoadSfx(const std::string& name, float volume) {
    if (RoadFeedbackProbe::onSound) RoadFeedbackProbe::onSound(name);
    if (SoundManager::ShuttingDown()) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(name, volume);
}

qv::GameObject* RoadEffect(const std::string& name, qv::Transform* parent, bool destroyEnd,
                           float delay) {
    if (RoadFeedbackProbe::onEffect) RoadFeedbackProbe::onEffect(name);
    if (EffectManager::ShuttingDown()) return nullptr;
    EffectManager* effects = EffectManager::Instance();
    return effects ? effects->PlayEffect(name, parent, destroyEnd, delay) : nullptr;
}

qv::Vec3 RandomOnUnitSphere() {
    const float z = qv::Random::Range(-1.f, 1.f);
    const float angle = qv::Random::Range(0.f, 6.2831853f);
    // A uniform height z with a uniform angle spreads the points evenly over the sphere's surface.
    // For z = 0.6 the circle at that height has radius sqrt(1 - 0.36) = 0.8. The clamp to 0 keeps
    // rounding near z = 1 or -1 from giving the root a negative argument.
    const float r = std::sqrt(std::max(0.f, 1 - z * z));
    return {r * qv::Cos(angle), r * qv::Sin(angle), z};
}

bool InCity() {
    if (GameManager::ShuttingDown()) return false;
    GameManager* manager = GameManager::Instance();
    return manager && manager->inCity;
}

}  // namespace game
