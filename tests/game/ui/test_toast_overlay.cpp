// The toast's card: a message is shown whole, its lines inside the card, the card inside the
// safe area and above the banner's strip, the text still readable, at the shapes players have.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/font.h"
#include "game/ui/toast_overlay.h"

namespace game {
namespace {

// Lets a wrapped message be compared with its source, as a space at a line break may be gone from
// both lines. Works on its own copy of the string.
std::string WithoutSpaces(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// Lays out each of the five messages at each of the three shapes, 15 layouts in all, and holds
// them to the same limits.
TEST(ToastLayout, AMessageIsShownWholeInsideTheSafeAreaAtEveryShape) {
    struct Shape {
        const char* name;
        int width, height;
        qv::SafeInsets safe;
        int reservedBottom;
    };
    // In the last shape the banner's 150 is larger than any of the insets, so there the strip and
    // not the safe area sets the lowest place for the card.
    const Shape shapes[] = {
        {"9:16", 540, 960, {}, 0},
        {"3:4", 720, 960, {}, 0},
        {"9:16 with a notch and a banner", 1080, 1920, {60, 90, 60, 40}, 150},
    };
    struct Message {
        std::string text;
        int maxLines;  // 0: as many as it takes at the smallest size
    };
    // The last message has a run of 300 letters with no space to break at. Its 0 lifts only the
    // line limit; every other check still applies to it.
    const Message messages[] = {
        {"reloaded level031.json", 1},
        {"level001.json: /children/1/children/1/children/0/overrides/#TallGate/calculaton: "
         "unknown field",
         3},
        {"City1.json: Npc0: patrol point 1 at (-90.0, -12.0) is off the walkable area", 3},
        {"MissionData.json: /missionList/2/missionCount: task type 3 can never be finished: "
         "every count asks more than play brings (0)",
         3},
        {std::string(40, 'x') + " " + std::string(300, 'y'), 0},
    };
    auto font = qv::Font::Default(true);
    ASSERT_NE(font, nullptr);
    for (const Shape& shape : shapes)
        for (const Message& m : messages) {
            SCOPED_TRACE(std::string(shape.name) + ": " + m.text);
            const auto at = ToastOverlay::LayOut(m.text, shape.width, shape.height, shape.safe,
                                                 shape.reservedBottom);
            // Joins the lines again and compares them without spaces, so a character lost,
            // repeated or replaced by an ellipsis fails.
            EXPECT_EQ(WithoutSpaces([&] {
                          std::string all;
                          for (const std::string& line : at.lines)
                              all += line;
                          return all;
                      }()),
                      WithoutSpaces(m.text))
                << "nothing of the message is left out";
            if (m.maxLines > 0) {
                EXPECT_LE(int(at.lines.size()), m.maxLines);
            }
            EXPECT_GE(at.textSize, ToastOverlay::MinTextSize(shape.height)) << "readable";
            // Measures each line afresh at the size the layout chose, so shrinking the text and
            // wrapping it are checked together.
            for (const std::string& line : at.lines)
                EXPECT_LE(font->Measure(line, at.textSize).x, at.text.width) << line;
            EXPECT_LE(float(at.lines.size()) * at.lineHeight, at.text.height);
            EXPECT_GE(at.text.x, at.card.x);
            EXPECT_LE(at.text.x + at.text.width, at.card.x + at.card.width);
            EXPECT_GE(at.card.x, shape.safe.left);
            EXPECT_LE(at.card.x + at.card.width, float(shape.width) - shape.safe.right);
            // y counts upwards from the bottom edge, so card.y is the card's lower side. With the
            // banner it must lie above 150, and the check further down keeps the upper side at or
            // below 960, half of 1920.
            EXPECT_GT(at.card.y, float(std::max(shape.reservedBottom, int(shape.safe.bottom))))
                << "above the banner's strip";
            EXPECT_LE(at.card.y + at.card.height, float(shape.height) / 2);
        }
}

TEST(ToastLayout, AShortMessageKeepsTheShortToastsPill) {
    // One line, or two short ones across the pill's whole width, for two seconds.
    for (const char* message :
         {"Thanks for your feedback!", "Progress cannot be saved on this device"}) {
        SCOPED_TRACE(message);
        const auto at = ToastOverlay::LayOut(message, 540, 960, {}, 0);
        EXPECT_TRUE(at.pill);
        EXPECT_LE(at.lines.size(), 2u);
        // 960 / 36 is 26.67, rounded to 27.
        EXPECT_EQ(at.textSize, 27);                 // a 36th of the height
        EXPECT_EQ(at.card.width, 389);              // 72 % of the width
        // Follows from the rounded text size: 2.4 * 27 is 64.8, giving 65, while the unrounded
        // 26.67 would give 64.
        EXPECT_EQ(at.card.height, 65);              // 2.4 lines of text
        // The free width is 151, which has no whole half; adding 1 before the integer division
        // rounds 75.5 up to 76.
        EXPECT_EQ(at.card.x, (540 - 389 + 1) / 2);  // centred
    }
    // Same shape as above, so the length of the message alone makes the layout give up the pill.
    EXPECT_FALSE(ToastOverlay::LayOut("City1.json: Npc0: patrol point 1 at (-90.0, -12.0) is off "
                                      "the walkable area",
                                      540, 960, {}, 0)
                     .pill)
        << "a longer one stays up longer";
}

}  // namespace
}  // namespace game
