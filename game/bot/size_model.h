#pragma once
// What running into each kind of road element does to the body's two sizes, computed the way the
// body computes it (the same expression texts, the same rounding), so the level bot and the
// level generator can look ahead without touching the scene.
#include <cmath>
#include <string>

namespace game::bot {

/// The kinds of road element a line through the level can touch.
enum class ElementKind {
    TallGate,
    WeightGate,
    Barrier,
    Bomb,
    Cutter,
    Wall,
    Scaler,
    Gem,
    Kicker,
    TransGate,
    Transmuter,
    Harmless,  // colour bars, slopes, pools, portals: no change of size
};

/// Tall and Weight as the body holds them (hundredths stored as floats).
struct BodySize {
    float tall = 0.2f;
    float weight = 0.2f;

    /// As the body: below zero in either, or zero in both.
    bool Dead() const {
        return tall < 0 || weight < 0 ||
               (std::llround(double(tall) * 100) == 0 && std::llround(double(weight) * 100) == 0);
    }
    float Power() const { return (tall + weight) * 0.5f; }
};

/// One element's effect: its kind and its expression texts (first: the gate's or obstacle's
/// calculation, or a scaler's and wall's tall text; second: their weight text).
struct Effect {
    ElementKind kind = ElementKind::Harmless;
    std::string first;
    std::string second;
};

/// `size` after running into an element with `effect`. A malformed text changes nothing, as on
/// the body.
BodySize Apply(const Effect& effect, BodySize size);

/// The body's own steps: "(" + Tall x 100 + ")" + text, and Weight x 100 + text.
float AfterTall(float tall, const std::string& calculation);
float AfterWeight(float weight, const std::string& calculation);

}  // namespace game::bot
