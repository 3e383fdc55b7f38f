/*
 * Moves the group's alpha in equal steps toward 0 or 1, as the shared finish flag dictates,
 * clamping at the target.
 */
#include "game/ui/finale_hide.h"

#include <algorithm>

#include "engine/core/reflection_json.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "game/run/finish_line_flags.h"

namespace game {

QV_REFLECT(FinaleHide) {
    t.Field("group", &FinaleHide::group).Field("fadeTime", &FinaleHide::fadeTime);
}

void FinaleHide::Awake() {
    if (!group) group = GetComponent<qv::CanvasGroup>();
}

void FinaleHide::LateUpdate() {
    qv::CanvasGroup* g = group.Get();
    if (!g) return;
    const float target = FinishLineFlags::Finished ? 0.f : 1.f;
    // With fadeTime 0.25, a 0.05 second frame gives a step of 0.2; zero or less switches at once.
    const float step = fadeTime > 0 ? qv::Time::deltaTime() / fadeTime : 1.f;
    g->alpha =
        g->alpha < target ? std::min(target, g->alpha + step) : std::max(target, g->alpha - step);
}

}  // namespace game
