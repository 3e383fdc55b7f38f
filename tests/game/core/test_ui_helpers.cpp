/*
 * Tests two button helpers on live game objects: one shuts out further taps for a while after a
 * click, the other scales a target down and back up. The first case sends clicks through the
 * button's event and steps world time between taps. The second calls the helper directly and
 * compares the target's local scale.
 */
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "game/core/anti_double_click.h"
#include "game/core/button_effect.h"
#include "tests/game/core/core_fixture.h"

namespace game {
namespace {

using testing::CoreTest;

class UiHelpersTest : public CoreTest {};

TEST_F(UiHelpersTest, AntiDoubleClickAcceptsOneTapPerAntiTime) {
    auto* go = qv::GameObject::Create("Claim");
    go->AddComponent<qv::RectTransform>();
    auto* image = go->AddComponent<qv::Image>();
    auto* button = go->AddComponent<qv::Button>();
    auto* guard = go->AddComponent<AntiDoubleClick>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Frames(1);
    // A tap that reaches the button only while its graphic catches the pointer.
    auto tap = [&] {
        if (image->raycastTarget) button->onClick.Invoke();
    };
    tap();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(image->raycastTarget);
    // The guard takes the image out of pointer hits as soon as the first click lands, and its
    // timer reads 1 at that moment. The 0.5 s step leaves taps blocked; another 0.6 s makes 1.1 s
    // in total and brings the image back.
    EXPECT_FLOAT_EQ(guard->timeSinceAnti, 1.f);
    qv::testing::StepSeconds(*world, 0.5);
    tap();
    EXPECT_EQ(clicks, 1) << "a second tap within 0.5 s is ignored";
    qv::testing::StepSeconds(*world, 0.6);
    EXPECT_TRUE(image->raycastTarget);
    tap();
    EXPECT_EQ(clicks, 2) << "a tap 1.1 s after the first is accepted";
}

TEST_F(UiHelpersTest, ButtonEffectShrinksAndRestoresItsTarget) {
    auto* target = qv::GameObject::Create("Icon");
    auto* effect = qv::GameObject::Create("Btn")->AddComponent<ButtonEffect>();
    effect->Btn = target;
    effect->ShrinkSelf();
    EXPECT_EQ(target->transform()->localScale(), qv::Vec3(0.95f, 0.95f, 1));
    effect->ResizeSelf();
    EXPECT_EQ(target->transform()->localScale(), qv::Vec3(1, 1, 1));
    effect->Btn = nullptr;
    effect->ShrinkSelf();  // no target: nothing happens
}

}  // namespace
}  // namespace game
