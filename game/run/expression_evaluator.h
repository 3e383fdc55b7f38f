#pragma once
// The arithmetic of size changes: gates, obstacles, upgrades and revive hand the body texts such
// as "(20)+10" or "35/2". Numbers, unary minus, + - * / with the usual precedence, parentheses;
// division is real division. Any text is safe: a malformed one is an error, never a crash or a
// hang (nesting is bounded and every step consumes input).
#include <optional>
#include <string>
#include <string_view>

namespace game {

class ExpressionEvaluator {
public:
    /// Deeper nesting of parentheses and unary minus than this is refused.
    static constexpr int kMaxDepth = 64;
    /// Longer texts are refused outright (a gate's text is a few characters).
    static constexpr size_t kMaxLength = 4096;

    /// The value of `text`, or none with a message in `error`. A result that is not a finite
    /// number (a division by zero) is an error too.
    static std::optional<double> Evaluate(std::string_view text, std::string* error = nullptr);

    /// `text` evaluated and rounded to the nearest integer, halves to even; none when it fails
    /// or the value does not fit a 32-bit integer.
    static std::optional<int> EvaluateRounded(std::string_view text, std::string* error = nullptr);

    /// `value` in general notation with at most 7 significant digits ("20", "-10", "17.5"),
    /// never in exponent form: from 10 million on it is written out whole ("10000000").
    static std::string FormatNumber(float value);
};

}  // namespace game
