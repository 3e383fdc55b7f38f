// The bot's arithmetic of sizes must agree with the body's rules, or its plans walk into walls.
#include <gtest/gtest.h>

#include "game/bot/size_model.h"

namespace game::bot {
namespace {

// The calculation texts count in hundredths of a size: "+20" turns 0.2 into 0.4.
TEST(SizeModel, EachKindChangesTheSizesLikeTheBody) {
    struct Case {
        const char* what;
        Effect effect;
        BodySize before;
        float tall, weight;
    };
    // Halving 0.25 gives 12.5 hundredths, which rounds to the even 12. In the overflow case the
    // weight is the larger at 25; taking 30 leaves it 5 short, so it stops at 0.01 and the missing
    // 5 come off the tall, 20 to 15. The bomb has no such floor: a tall of 5 less 10 ends at
    // -0.05, which counts as dead.
    const Case cases[] = {
        {"tall gate adds", {ElementKind::TallGate, "+20", ""}, {0.2f, 0.2f}, 0.4f, 0.2f},
        {"tall gate multiplies the whole value",
         {ElementKind::TallGate, "*2", ""},
         {0.3f, 0.2f},
         0.6f,
         0.2f},
        {"weight gate halves", {ElementKind::WeightGate, "/2", ""}, {0.2f, 0.3f}, 0.2f, 0.15f},
        {"halves round to even", {ElementKind::WeightGate, "/2", ""}, {0.2f, 0.25f}, 0.2f, 0.12f},
        {"barrier takes from the larger",
         {ElementKind::Barrier, "-30", ""},
         {0.5f, 0.2f},
         0.2f,
         0.2f},
        {"barrier overflow comes off the other",
         {ElementKind::Barrier, "-30", ""},
         {0.2f, 0.25f},
         0.15f,
         0.01f},
        {"barrier on equal sizes takes from the tall",
         {ElementKind::Barrier, "-10", ""},
         {0.3f, 0.3f},
         0.2f,
         0.3f},
        {"bomb hits both", {ElementKind::Bomb, "-10", ""}, {0.05f, 0.3f}, -0.05f, 0.2f},
        {"cutter takes height", {ElementKind::Cutter, "-20", ""}, {0.5f, 0.5f}, 0.3f, 0.5f},
        {"wall takes its two texts", {ElementKind::Wall, "-10", "-15"}, {0.4f, 0.4f}, 0.3f, 0.25f},
        {"scaler with an empty weight text",
         {ElementKind::Scaler, "+15", ""},
         {0.2f, 0.2f},
         0.35f,
         0.2f},
        {"malformed text changes nothing",
         {ElementKind::TallGate, "+*", ""},
         {0.2f, 0.2f},
         0.2f,
         0.2f},
        {"gems leave sizes alone", {ElementKind::Gem, "", ""}, {0.2f, 0.2f}, 0.2f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BodySize after = Apply(c.effect, c.before);
        // The expected values are decimal fractions that floats cannot hold exactly, so the
        // comparison allows for rounding in the last places.
        EXPECT_FLOAT_EQ(after.tall, c.tall);
        EXPECT_FLOAT_EQ(after.weight, c.weight);
    }
}

// One negative size kills, and so do two zeros, but a single zero beside a positive size does not.
// Power is the mean of the two sizes: (1.5 + 0.7) / 2 = 1.1.
TEST(SizeModel, DeathAndPower) {
    EXPECT_TRUE((BodySize{-0.01f, 0.5f}).Dead());
    EXPECT_FALSE((BodySize{0, 0.01f}).Dead()) << "zero in one size is alive";
    EXPECT_FALSE((BodySize{0.5f, 0}).Dead());
    EXPECT_TRUE((BodySize{0, 0}).Dead()) << "nothing left of the body, as on the body";
    EXPECT_FLOAT_EQ((BodySize{1.5f, 0.7f}).Power(), 1.1f);
}

}  // namespace
}  // namespace game::bot
