/*
 * Works out what touching an element does to the body's two sizes. Apply picks the rule by kind;
 * AfterTall and AfterWeight put the size, in hundredths, before the element's text, evaluate the
 * whole and scale the rounded result back. Text that does not evaluate leaves the size as it was.
 */
#include "game/bot/size_model.h"

#include <optional>

#include "game/run/expression_evaluator.h"

namespace game::bot {
namespace {

std::optional<int> Hundredths(const std::string& text) {
    return ExpressionEvaluator::EvaluateRounded(text);
}

// The barrier takes its toll from the larger size; what the larger one cannot pay comes out of
// the other (the body's barrier rule).
BodySize Barrier(const std::string& calculation, BodySize s) {
    // On equal sizes tall pays first. With weight 2, tall 1 and "-50", weight becomes 1.5. With
    // "-250" the result is -50: weight drops to 0.01 and `rest` takes the missing 50 from tall,
    // leaving 0.5.
    const bool fromWeight = s.weight > s.tall;
    const float larger = fromWeight ? s.weight : s.tall;
    const std::optional<int> a =
        Hundredths(ExpressionEvaluator::FormatNumber(larger * 100.f) + calculation);
    if (!a) return s;
    const std::string rest = "+" + std::to_string(*a);
    if (fromWeight) {
        if (*a > 0) return {s.tall, AfterWeight(s.weight, calculation)};
        return {AfterTall(s.tall, rest), AfterWeight(s.weight, "*0+1")};
    }
    if (*a > 0) return {AfterTall(s.tall, calculation), s.weight};
    return {AfterTall(s.tall, "*0+1"), AfterWeight(s.weight, rest)};
}

}  // namespace

float AfterTall(float tall, const std::string& calculation) {
    if (calculation.empty()) return tall;
    // Size 1.5 with "*2" is evaluated as "(150)*2" and comes back as 3.
    const std::optional<int> n =
        Hundredths("(" + ExpressionEvaluator::FormatNumber(tall * 100.f) + ")" + calculation);
    return n ? float(*n) / 100.f : tall;
}

float AfterWeight(float weight, const std::string& calculation) {
    if (calculation.empty()) return weight;
    const std::optional<int> n =
        Hundredths(ExpressionEvaluator::FormatNumber(weight * 100.f) + calculation);
    return n ? float(*n) / 100.f : weight;
}

BodySize Apply(const Effect& e, BodySize s) {
    switch (e.kind) {
        case ElementKind::TallGate:
        case ElementKind::Cutter:
            s.tall = AfterTall(s.tall, e.first);
            return s;
        case ElementKind::WeightGate:
            s.weight = AfterWeight(s.weight, e.first);
            return s;
        case ElementKind::Barrier:
            return Barrier(e.first, s);
        case ElementKind::Bomb:
            // A bomb applies its one expression to both sizes; walls and scalers carry one for
            // each, tall first.
            s.weight = AfterWeight(s.weight, e.first);
            s.tall = AfterTall(s.tall, e.first);
            return s;
        case ElementKind::Wall:
            s.weight = AfterWeight(s.weight, e.second);
            s.tall = AfterTall(s.tall, e.first);
            return s;
        case ElementKind::Scaler:
            s.tall = AfterTall(s.tall, e.first);
            s.weight = AfterWeight(s.weight, e.second);
            return s;
        // Gems, kickers and pads do not change the sizes.
        default:
            return s;
    }
}

}  // namespace game::bot
