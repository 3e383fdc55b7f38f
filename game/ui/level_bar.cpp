/*
 * Paints a row of level dots and a sky icon for the profile's level each time the bar is enabled.
 * The row works in pages: the current dot moves along it level by level and returns to the first
 * dot after the last.
 */
#include "game/ui/level_bar.h"

#include "engine/core/log.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/core/profile.h"

namespace game {

QV_REFLECT(LevelBar) {
    t.Field("dotGroup", &LevelBar::dotGroup)
        .Field("Sky", &LevelBar::Sky)
        .Field("canvasGroup", &LevelBar::canvasGroup);
}

namespace {
int Mod(int a, int n) {
    // C++ keeps the sign of the dividend in %, so the second step lifts negatives into 0..n-1:
    // Mod(-1, 90) gives 89.
    return ((a % n) + n) % n;
}
}  // namespace

LevelBar::LevelBar() {
    static constexpr int kPerTen[9] = {2, 3, 4, 5, 6, 7, 8, 5, 1};
    // Levels 1 to 10 get icon 2 and levels 81 to 90 get icon 1; level 91 wraps round to 2.
    for (size_t i = 0; i < SkyList.size(); ++i)
        SkyList[i] = kPerTen[i / 10];
}

int LevelBar::SkyNumber(int level) const {
    return SkyList[size_t(Mod(level - 1, int(SkyList.size())))];
}

void LevelBar::OnEnable() {
    Profile* profile = Profile::Live();
    Init(profile ? profile->Level() : 1);
}

void LevelBar::Init(int level) {
    qv::GameObject* group = dotGroup.Get();
    if (!group) {
        qv::Log::Error("Error: dotGroup is null!");
        return;
    }
    const int n = group->transform()->childCount();
    if (n > 0) {
        // With 5 dots and level 7, c is 1: dot 0 is passed and unlabelled, dot 1 reads 7, and dots
        // 2 to 4 read 8, 9 and 10.
        const int c = Mod(level - 1, n);
        for (int i = 0; i < n; ++i) {
            qv::Transform* dot = group->transform()->GetChild(i);
            std::string label;
            int status = 1;
            if (i > c) {
                label = std::to_string(level + i - c);
                status = 0;
            } else if (i == c) {
                label = std::to_string(level);
                status = 2;
            }
            if (dot->childCount() > 3)
                if (auto* text = dot->GetChild(3)->GetComponent<qv::Text>()) text->text = label;
            SetStatus(dot, status);
        }
    }
    if (qv::Image* sky = Sky.Get())
        sky->sprite = qv::Sprite::Load("skyicon/sky" + std::to_string(SkyNumber(level)));
}

void LevelBar::SetStatus(qv::Transform* dot, int status) {
    if (!dot) return;
    // Stops before child 3, the number, which stays as it is in every status.
    for (int k = 0; k < 3 && k < dot->childCount(); ++k)
        dot->GetChild(k)->gameObject()->SetActive(status == k);
}

}  // namespace game
