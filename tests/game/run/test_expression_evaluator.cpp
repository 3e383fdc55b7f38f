/*
 * Checks the arithmetic that turns a size text such as "(20)*2" into a number. A table runs texts
 * through EvaluateRounded, which returns an optional integer and fills an error text when it
 * refuses. The other tests look at the unrounded result of Evaluate, at the nesting limit and at
 * FormatNumber, whose output has to be readable by the evaluator again.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/run/expression_evaluator.h"

namespace game {
namespace {

struct Case {
    const char* text;
    bool ok;
    int rounded;  // when ok
};

// Texts as the body builds them: "(" + tall + ")" + gate, or weight + gate.
const Case kCases[] = {
    {"(20)+10", true, 30},
    {"(20)*2", true, 40},
    {"(20)-30", true, -10},
    {"(20)*0+20", true, 20},
    {"(137)*0+20", true, 20},
    {"35/2", true, 18},  // 17.5: halves to even
    {"45/2", true, 22},  // 22.5
    {"25/2", true, 12},  // 12.5
    {"-25/2", true, -12},
    {"(20)+-10", true, 10},  // an obstacle appends "+" and a negative number
    {"(20)*-2", true, -40},
    {"20--5", true, 25},
    {"(20)/4*3", true, 15},  // left to right
    {"2+3*4", true, 14},     // * before +
    {"(2+3)*4", true, 20},
    {"1.5+1.5", true, 3},
    {".5*4", true, 2},
    {" 20 + 1 ", true, 21},
    {"(-0)+10", true, 10},
    {"", false, 0},
    {"(20)", true, 20},
    {"(20)+", false, 0},
    {"(20)++10", false, 0},
    {"(20", false, 0},
    {"20)", false, 0},
    {"()", false, 0},
    {"(20)x2", false, 0},
    {"(20)*", false, 0},
    {"1..2", false, 0},
    {"1e5", false, 0},
    {"20/0", false, 0},  // not a finite number
    {"(20)/(10-10)", false, 0},
    {"99999999999", false, 0},  // beyond a 32-bit integer
    {"abc", false, 0},
};

TEST(ExpressionEvaluator, TableOfTexts) {
    for (const Case& c : kCases) {
        std::string error;
        std::optional<int> got = ExpressionEvaluator::EvaluateRounded(c.text, &error);
        EXPECT_EQ(got.has_value(), c.ok) << c.text << " error: " << error;
        // An empty optional must not be dereferenced, so the value is compared only when there is
        // one; the check above has already recorded a mismatch.
        if (c.ok && got) {
            EXPECT_EQ(*got, c.rounded) << c.text;
        }
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

TEST(ExpressionEvaluator, RealDivision) {
    EXPECT_DOUBLE_EQ(*ExpressionEvaluator::Evaluate("45/2"), 22.5);
}

// Brackets and minus signs both nest, so 100,000 of either could use up the stack. The evaluator
// has to give up with an empty result instead, while kMaxDepth - 1 pairs around a number still
// work.
TEST(ExpressionEvaluator, DeepNestingIsRefusedNotOverflowed) {
    std::string open(100000, '('), minus(100000, '-');
    EXPECT_FALSE(ExpressionEvaluator::Evaluate(open + "1").has_value());
    EXPECT_FALSE(ExpressionEvaluator::Evaluate(minus + "1").has_value());
    std::string nested = std::string(ExpressionEvaluator::kMaxDepth - 1, '(') + "1" +
                         std::string(ExpressionEvaluator::kMaxDepth - 1, ')');
    EXPECT_EQ(ExpressionEvaluator::EvaluateRounded(nested), 1);
}

TEST(ExpressionEvaluator, NumbersAreWrittenWithSevenSignificantDigits) {
    EXPECT_EQ(ExpressionEvaluator::FormatNumber(0.2f * 100.f), "20");
    EXPECT_EQ(ExpressionEvaluator::FormatNumber(0.35f * 100.f), "35");
    EXPECT_EQ(ExpressionEvaluator::FormatNumber(-10.f), "-10");
    EXPECT_EQ(ExpressionEvaluator::FormatNumber(17.5f), "17.5");
    EXPECT_EQ(ExpressionEvaluator::FormatNumber(1.0f / 3.0f), "0.3333333");
    // The expressions read no exponent: from eight digits on, numbers are written out whole.
    EXPECT_EQ(ExpressionEvaluator::FormatNumber(9'999'999.f), "9999999");
    EXPECT_EQ(ExpressionEvaluator::FormatNumber(10'000'000.f), "10000000");
    // A float has 24 significant bits, so between 67 and 134 million it moves in steps of 8.
    // -123456789 is therefore held as -123456792, and the held value is what gets written.
    EXPECT_EQ(ExpressionEvaluator::FormatNumber(-123'456'789.f), "-123456792");
    // Feeds the written number back in: "(10000000)-1" gives 9999999. A form with an exponent
    // would fail here, as the table above has "1e5" refused.
    EXPECT_EQ(ExpressionEvaluator::EvaluateRounded(
                  "(" + ExpressionEvaluator::FormatNumber(10'000'000.f) + ")-1"),
              9'999'999);
}

}  // namespace
}  // namespace game
