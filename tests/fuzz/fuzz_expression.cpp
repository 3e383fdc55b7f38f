// Feeds arbitrary text to the size-expression evaluator: it must answer every text with a value
// or an error, never crash, overflow the stack or hang.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// The evaluator alone, without the rest of the game library.
#include "game/run/expression_evaluator.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<double> value = game::ExpressionEvaluator::Evaluate(text, &error);
    if (value && !std::isfinite(*value)) std::abort();
    if (!value && error.empty()) std::abort();
    std::optional<int> rounded = game::ExpressionEvaluator::EvaluateRounded(text, nullptr);
    if (rounded.has_value() != value.has_value() && value &&
        std::fabs(*value) < 2e9)  // out-of-range values may fail only when rounding
        std::abort();
    // The body's own texts around the input, as gates build them.
    game::ExpressionEvaluator::EvaluateRounded("(20)" + text);
    game::ExpressionEvaluator::EvaluateRounded("35" + text);
    return 0;
}
