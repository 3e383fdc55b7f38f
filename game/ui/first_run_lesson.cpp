#include "game/ui/first_run_lesson.h"
#include "game/core/object_tools.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/storage/prefs.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/profile.h"
#include "game/run/finish_line_flags.h"
#include "game/run/gates/expression_gate.h"
#include "game/run/gates/trans_gate.h"
#include "game/run/player_controller.h"

namespace game {

QV_REFLECT(FirstRunLesson) {
    t.Field("hand", &FirstRunLesson::hand)
        .Field("gateTip", &FirstRunLesson::gateTip)
        .Field("steerPixels", &FirstRunLesson::steerPixels)
        .Field("gateTipDistance", &FirstRunLesson::gateTipDistance);
}

namespace {

// The running character's controller while a run is on, else none.
PlayerController* RunningController() {
    GameManager* gm = GameManager::Instance();
    PlayerController* pc = gm ? gm->GetPlayerController() : nullptr;
    return pc && pc->enabled() && !FinishLineFlags::Finished ? pc : nullptr;
}

// Forward distance from the character to the nearest gate still ahead of it, or a large value.
float NearestGateAhead(const qv::Vec3& at) {
    float best = 1e9f;
    auto consider = [&](qv::Component* gate) {
        if (!gate->gameObject()->activeInHierarchy()) return;
        float dz = gate->transform()->position().z - at.z;
        if (dz > -1 && dz < best) best = dz;
    };
    for (auto* g : qv::FindObjectsOfType<TallGate>())
        consider(g);
    for (auto* g : qv::FindObjectsOfType<WeightGate>())
        consider(g);
    for (auto* g : qv::FindObjectsOfType<TransGate>())
        consider(g);
    return best;
}
}  // namespace

void FirstRunLesson::Start() {
    // The very first level teaches; a player already past it has learned by playing.
    const Profile* profile = Profile::Instance();
    done = qv::Prefs::GetInt(DONE_KEY, 0) == 1 || (profile && profile->Level() > 1);
    Show(hand, false);
    Show(gateTip, false);
}

void FirstRunLesson::Update() {
    if (done) return;
    PlayerController* pc = RunningController();
    if (!pc) {
        Show(hand, false);
        Show(gateTip, false);
        held_ = false;
        return;
    }
    // The player's own steering: the pointer held and dragged each way.
    const float x = qv::Input::mousePosition().x;
    if (qv::Input::GetPointer()) {
        if (!held_) lastX_ = x;
        held_ = true;
        const float dx = x - lastX_;
        if (dx <= -steerPixels) steeredLeft = true;
        if (dx >= steerPixels) steeredRight = true;
        if (std::abs(dx) >= steerPixels) lastX_ = x;
    } else {
        held_ = false;
    }
    const bool steered = steeredLeft && steeredRight;
    Show(hand, !steered);
    if (qv::GameObject* h = hand.Get(); h && !steered) {
        // To and fro, a second each way.
        handTime_ += qv::Time::deltaTime();
        if (auto* rt = h->GetComponent<qv::RectTransform>())
            rt->anchoredPosition.x = 160.f * qv::Sin(handTime_ * 3.14159265f);
    }
    // The first gate row: its colours are pointed out from a little before it until it is
    // passed; the rows after it are the player's own.
    const qv::Vec3 at = pc->transform()->position();
    if (!firstRowFound_) {
        const float ahead = NearestGateAhead(at);
        if (ahead < gateTipDistance) {
            firstRowFound_ = true;
            firstRowZ_ = at.z + ahead;
        }
    }
    const bool tip = firstRowFound_ && at.z < firstRowZ_ + 1.f;
    Show(gateTip, tip);
    if (steered && firstRowFound_ && !tip) Finish();
}

void FirstRunLesson::Finish() {
    done = true;
    Show(hand, false);
    Show(gateTip, false);
    qv::Prefs::SetInt(DONE_KEY, 1);
}

}  // namespace game
