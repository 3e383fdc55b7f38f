/*
 * Turns arithmetic text into a number in one pass, without building a tree. Each grammar level is
 * a Parser method that calls the next tighter one, and all of them share the read position `pos_`.
 * A failure records its message in `error_` and travels up as an empty optional. Evaluate adds the
 * length and finiteness checks around the parser, and EvaluateRounded builds on Evaluate.
 */
#include "game/run/expression_evaluator.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace game {
namespace {

// Recursive descent over: expr := term (('+'|'-') term)*, term := unary (('*'|'/') unary)*,
// unary := '-' unary | primary, primary := number | '(' expr ')'.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<double> Run(std::string* error) {
        std::optional<double> v = Expr(0);
        SkipSpace();
        // Expr stops at the first character it can't use, so leftover text is an error: "2 3"
        // gives "unexpected '3'" at position 2, counted from 0.
        if (v && pos_ != text_.size()) Fail("unexpected '" + std::string(1, text_[pos_]) + "'");
        if (!error_.empty()) {
            if (error)
                *error = error_ + " at " + std::to_string(pos_) + " in \"" +
                         std::string(text_.substr(0, 80)) + "\"";
            return std::nullopt;
        }
        return v;
    }

private:
    std::optional<double> Expr(int depth) {
        std::optional<double> left = Term(depth);
        // Looping instead of recursing makes equal operators group from the left: "10-4-3" is
        // (10-4)-3 = 3. Depth is passed on unchanged, so a long sum doesn't count as nesting.
        while (left) {
            SkipSpace();
            if (!Peek('+') && !Peek('-')) break;
            char op = text_[pos_++];
            std::optional<double> right = Term(depth);
            if (!right) return std::nullopt;
            left = op == '+' ? *left + *right : *left - *right;
        }
        return left;
    }

    std::optional<double> Term(int depth) {
        std::optional<double> left = Unary(depth);
        while (left) {
            SkipSpace();
            if (!Peek('*') && !Peek('/')) break;
            char op = text_[pos_++];
            std::optional<double> right = Unary(depth);
            if (!right) return std::nullopt;
            // Division by zero isn't stopped here; it yields an infinity or NaN, which Evaluate
            // refuses if it reaches the result.
            left = op == '*' ? *left * *right : *left / *right;
        }
        return left;
    }

    std::optional<double> Unary(int depth) {
        // Both ways to nest, a minus and a parenthesis, pass through here with depth + 1, so this
        // one test bounds the recursion: 64 opening parentheses are accepted, a 65th is refused.
        if (depth > ExpressionEvaluator::kMaxDepth) return Fail("nested too deeply");
        SkipSpace();
        if (Peek('-')) {
            ++pos_;
            // Calls itself so that repeated signs work: "--5" is 5. The sign binds tighter than *
            // and /, so "-2*3" is (-2)*3.
            std::optional<double> v = Unary(depth + 1);
            if (!v) return std::nullopt;
            return -*v;
        }
        return Primary(depth);
    }

    std::optional<double> Primary(int depth) {
        SkipSpace();
        if (pos_ >= text_.size()) return Fail("missing number");
        if (Peek('(')) {
            ++pos_;
            std::optional<double> v = Expr(depth + 1);
            if (!v) return std::nullopt;
            SkipSpace();
            if (!Peek(')')) return Fail("missing ')'");
            ++pos_;
            return v;
        }
        return Number();
    }

    // Digits with an optional decimal point ("12", "1.5", ".5", "3."); no exponents or signs.
    std::optional<double> Number() {
        size_t start = pos_;
        bool digits = false, point = false;
        // A second point ends the number: "1.2.3" reads 1.2 and leaves ".3", which Run reports as
        // unexpected.
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c >= '0' && c <= '9')
                digits = true;
            else if (c == '.' && !point)
                point = true;
            else
                break;
            ++pos_;
        }
        if (!digits) {
            // Stepping back makes the error position point at where the number should begin, even
            // after a lone ".".
            pos_ = start;
            return Fail("expected a number");
        }
        std::string_view n = text_.substr(start, pos_ - start);
        // from_chars needs a digit before the point.
        std::string buffer;
        // `n` becomes a view of `buffer`, which is therefore declared outside this block to
        // outlive the parse.
        if (n.front() == '.') {
            buffer = "0";
            buffer += n;
            n = buffer;
        }
        double value = 0;
        auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), value);
        if (ec != std::errc() || end != n.data() + n.size()) return Fail("bad number");
        return value;
    }

    void SkipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
            ++pos_;
    }
    // Checks the bounds, so it is false at the end of the text. It doesn't skip blanks; callers do
    // that first.
    bool Peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    // The first message wins. Returning nullopt lets a parsing method fail with a single `return
    // Fail(...)`.
    std::nullopt_t Fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return std::nullopt;
    }

    // A view, not a copy: the text must outlive the parser, which Evaluate ensures by using it
    // within one statement.
    std::string_view text_;
    size_t pos_ = 0;
    std::string error_;
};

}  // namespace

std::optional<double> ExpressionEvaluator::Evaluate(std::string_view text, std::string* error) {
    if (text.size() > kMaxLength) {
        if (error) *error = "expression longer than " + std::to_string(kMaxLength) + " characters";
        return std::nullopt;
    }
    std::optional<double> v = Parser(text).Run(error);
    if (v && !std::isfinite(*v)) {
        if (error) *error = "expression \"" + std::string(text.substr(0, 80)) + "\" is not finite";
        return std::nullopt;
    }
    return v;
}

std::optional<int> ExpressionEvaluator::EvaluateRounded(std::string_view text, std::string* error) {
    std::optional<double> v = Evaluate(text, error);
    if (!v) return std::nullopt;
    // nearbyint under the default rounding mode gives halves to even.
    double r = std::nearbyint(*v);
    // Tested after rounding and before the cast, since converting an out-of-range double to int is
    // undefined. "35/2" is 17.5 and gives 18, while "33/2" is 16.5 and gives 16.
    if (r < double(std::numeric_limits<int>::min()) ||
        r > double(std::numeric_limits<int>::max())) {
        if (error)
            *error = "expression \"" + std::string(text.substr(0, 80)) + "\" is out of range";
        return std::nullopt;
    }
    return int(r);
}

std::string ExpressionEvaluator::FormatNumber(float value) {
    char buffer[64];
    // %G turns to exponent form from 10 million on and also below 0.0001. The second format then
    // writes 12345678 in full and 0.00001 as "0". Even the largest float, with 39 digits, fits the
    // buffer.
    std::snprintf(buffer, sizeof buffer, "%.7G", double(value));
    // The expressions read no exponent: a number of eight digits or more is written out whole
    // (a float that large holds no fraction to lose).
    if (std::strchr(buffer, 'E')) std::snprintf(buffer, sizeof buffer, "%.0f", double(value));
    return buffer;
}

}  // namespace game
