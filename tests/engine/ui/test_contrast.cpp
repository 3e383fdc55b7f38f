// Readability of text colours: the contrast ratio the screens are held to (4.5 : 1 for text).
#include <gtest/gtest.h>

#include "engine/math/math.h"

namespace qv::testing {
namespace {

struct ContrastCase {
    unsigned a, b;
    float ratio;
};

TEST(Contrast, RatiosOfKnownColourPairs) {
    const ContrastCase cases[] = {
        {0xffffff, 0x000000, 21.f},   // the largest there is
        {0x777777, 0x777777, 1.f},    // same colour
        {0xffffff, 0x767676, 4.54f},  // the lightest grey that passes on white
        {0xffffff, 0x777777, 4.48f},  // one step lighter fails
        {0xffffff, 0x35d46b, 1.95f},  // white on a bright green button
    };
    for (const ContrastCase& c : cases) {
        SCOPED_TRACE(c.b);
        EXPECT_NEAR(ContrastRatio(Color::Hex(c.a), Color::Hex(c.b)), c.ratio, 0.01f);
        EXPECT_NEAR(ContrastRatio(Color::Hex(c.b), Color::Hex(c.a)), c.ratio, 0.01f);
    }
}

}  // namespace
}  // namespace qv::testing
