/*
 * Runs the boot's loading bar as a chain of linear tweens. Start finds the bar and its label and
 * calls Load, then each finished tween makes Stage start the next one. Past the last stage it
 * finds the GameInit root and calls LoadNext, while FixedUpdate merely copies the current fill
 * into the label.
 */
#include "game/core/loading_progress.h"

#include <cmath>

#include "engine/core/reflection_json.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/common_tools.h"
#include "game/core/game_init.h"

namespace game {

QV_REFLECT(LoadingProgress) {
    t.Field("num", &LoadingProgress::num)
        .Field("fill", &LoadingProgress::fill)
        .Method("Load", &LoadingProgress::Load);
}

namespace {
struct FillStage {
    float to;
    float seconds;
};
// Targets are absolute fills, not increments. The stages take 4.5 seconds together, a little less
// than GameInit's default forced delay of 5.
constexpr FillStage kStages[] = {{0.3f, 2.f}, {0.98f, 1.f}, {1.f, 1.5f}};

// A whole number with thousands separators, halves rounded away from zero.
std::string WholeNumber(double v) {
    long long n = std::llround(v);
    bool negative = n < 0;
    std::string digits = std::to_string(negative ? -n : n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when the digits still to come are a multiple of three: 1234567 gets one
        // before the 2 and one before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}
}  // namespace

std::string LoadingProgress::Label(float fillAmount) {
    return "LOADING..." + WholeNumber(double(fillAmount) * 100.0) + "%";
}

void LoadingProgress::Start() {
    qv::Transform* t = transform();
    if (t->childCount() >= 2) {
        fill = t->GetChild(0)->gameObject()->GetComponent<qv::Image>();
        num = t->GetChild(1)->gameObject()->GetComponent<qv::Text>();
    }
    if (num) num->text = "0%";
    if (fill) fill->fillAmount = 0;
    Load();
}

void LoadingProgress::FixedUpdate() {
    if (num && fill) num->text = Label(fill->fillAmount);
}

void LoadingProgress::Load() {
    Stage(0);
}

void LoadingProgress::Stage(int index) {
    // Without a bar no stage runs and the boot goes on through GameInit's timed call instead.
    if (!fill) return;
    // The tween's callback can come after this component is gone, so it holds a handle and tests
    // it instead of using a raw pointer.
    qv::Handle<LoadingProgress> self(this);
    if (index >= int(std::size(kStages))) {
        if (qv::GameObject* root = CommonTools::FindSceneRoot("GameInit"))
            if (auto* init = root->GetComponent<GameInit>()) init->LoadNext();
        return;
    }
    qv::TweenFill(fill.Get(), kStages[index].to, kStages[index].seconds)
        .SetEase(qv::Ease::Linear)
        .OnComplete([self, index] {
            if (self) self->Stage(index + 1);
        });
}

}  // namespace game
