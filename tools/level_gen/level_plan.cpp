/*
 * Turns a level number into a road plan and accepts it only when it plays as wanted. MakePlan
 * seeds a Builder, whose Build walks forward along z, laying rows of items, bends and breaks
 * between road parts from random draws. PlannerInput then flattens the plan into road elements,
 * and BrokenPromises judges them with the bot's best line, a straight line and HoldingOutcomes, a
 * search over what may befall a player who doesn't steer. A plan that fails is thrown away and
 * rebuilt from another seed. The same number gives the same plan as long as the order of the draws
 * stays the same.
 */
#include "tools/level_gen/level_plan.h"

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "game/check/content_check.h"
#include "game/check/play_check.h"
#include "game/run/gates/expression_gate.h"

namespace level_gen {
namespace {

using game::bot::Effect;
using game::bot::ElementKind;

// A small generator of our own: the standard distributions differ between libraries, and the
// committed levels must not.
class Rng {
public:
    // The seed is the whole state, so two generators with the same seed give the same sequence.
    // Every draw moves it on: adding, dropping or swapping a draw in the builder changes whatever
    // is drawn after it, and so the committed levels.
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        // One SplitMix64 step. Only the fixed addition touches the state; the shifts and
        // multiplications work on a copy, so even neighbouring seeds give results that look
        // unrelated.
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in lo..hi inclusive.
    int Int(int lo, int hi) { return lo + int(Next() % uint64_t(hi - lo + 1)); }
    // Takes one draw whatever the percentage. Chance(35) is true for 35 of the 100 values Int can
    // return.
    bool Chance(int percent) { return Int(1, 100) <= percent; }
    template <class T>
    const T& Pick(const std::vector<T>& v) {
        // The list must not be empty: the range would have no values and Int would take a
        // remainder by zero. A repeated entry is a matching share of the odds, which is how Build
        // weights its beats.
        return v[size_t(Int(0, int(v.size()) - 1))];
    }

private:
    uint64_t state_;
};

// What each level brings in, in the order a player meets them.
enum class Beat {
    TallPair,
    WeightPair,
    Gems,
    MultiplyPair,
    Barrier,
    Bend,
    Cutter,
    Bombs,
    Kicker,
    Wall,
    Slope,
    Scaler,
    ColorBar,
    Pool,
    Transmuter,
    Portal,
    TransGate,
};

struct Introduction {
    int level;
    Beat beat;
    const char* what;
};

// Level numbers missing here, such as 8 or 10, bring in nothing new. Has, IsNew and the texts in
// introduces all come from this table, so moving an entry changes the plans of the levels around
// it.
const Introduction kCurve[] = {
    {1, Beat::TallPair, "height gates, a good and a bad side"},
    {2, Beat::WeightPair, "width gates"},
    {3, Beat::Gems, "gem lines"},
    {4, Beat::MultiplyPair, "multiplying and dividing gates"},
    {5, Beat::Barrier, "barriers (the toll comes off the larger size)"},
    {6, Beat::Bend, "bends in the road"},
    {7, Beat::Cutter, "cutters (height only)"},
    {9, Beat::Bombs, "bombs to steer around"},
    {11, Beat::Kicker, "spring pads"},
    {13, Beat::Wall, "brick walls, jumped from a spring pad"},
    {15, Beat::Slope, "slopes (twice the speed, gems on them)"},
    {17, Beat::Scaler, "scaler pads (up on one side, halving on the other)"},
    {19, Beat::ColorBar, "colour bars"},
    {21, Beat::Pool, "water pools between road parts"},
    {24, Beat::Transmuter, "switches that slide a row of bombs off the road"},
    {27, Beat::Portal, "portals with the bonus area"},
    {30, Beat::TransGate, "transformation gates (for a rewarded ad)"},
};

int IntroLevel(Beat b) {
    for (const Introduction& i : kCurve)
        if (i.beat == b) return i.level;
    // A beat without an entry in the curve counts as coming at level 1000, so Has stays false for
    // it on lower levels.
    return 1000;
}

// A gate pair spans the road: each gate covers one half, edge to centre line, so any line
// through the row meets exactly one of them.
constexpr float kGateHalf = kRoadHalfWidth / 2;  // TallGate, WeightGate triggers
// Gates centred at minus and plus their own half width meet at the centre line with no gap and no
// overlap. GateRowFaults tests this again on the finished plan.
constexpr float kPairOffset = kGateHalf;
// The transformation gate stands alone on one side.
constexpr float kTransGateOffset = 2.0f;
constexpr float kTransGateHalf = 1.4f;
constexpr float kBarrierHalf = 1.45f;
constexpr float kBombHalf = 0.65f;
constexpr float kCutterHalf = 1.3f;
constexpr float kKickerHalf = 1.2f;
constexpr float kWallHalf = 2.9f;
constexpr float kScalerHalf = 1.2f;
constexpr float kGemHalf = 0.5f;
constexpr float kPortalHalf = 2.3f;
constexpr float kSwitchHalf = 0.8f;
constexpr float kBendLength = 24;
// The top of a transformation's swing, as the body has it.
constexpr float kTransTallMost = 8;
constexpr float kTransWeightMost = 1;
// Five upgrade levels of height and of width.
constexpr float kHoldingUpgrades = 0.05f;
constexpr float kPoolGap = 11;

// Only the label changes: "*2" is shown as "x2" and "/2" as ":2". The calculation itself keeps the
// signs that the effect is given.
std::string Caption(const std::string& calculation) {
    std::string s = calculation;
    for (char& c : s) {
        if (c == '*') c = 'x';
        if (c == '/') c = ':';
    }
    return s;
}

// Holds a cursor, z_ along the road and x_ for the road's centre, that the beat methods write at
// and then move past. Item offsets are measured from the centre line, not from x = 0; PlannerInput
// adds the centre later.
class Builder {
public:
    // d_ is the difficulty: 0 at level 1 and 1 at level 100. The first road part opens at the
    // origin here, because later methods add points to parts.back() and need one to be there.
    explicit Builder(int number, uint64_t seed) : rng_(seed), d_(float(number - 1) / 99.f) {
        plan_.number = number;
        plan_.parts.push_back({{{0.f, 0.f}}});
    }

    // Call it once for each Builder: the cursor, the plan and the generator are not reset, so a
    // second call would go on building behind the first finish.
    LevelPlan Build();

private:
    bool Has(Beat b) const { return plan_.number >= IntroLevel(b); }
    bool IsNew(Beat b) const { return plan_.number == IntroLevel(b); }

    // Gate values grow along the curve: early levels add tens, late ones multiply.
    std::string Good(bool allowMultiply) {
        // With multiplying allowed, 35 in 100 gates multiply, and three quarters of those are
        // "*2".
        if (allowMultiply && rng_.Chance(35)) return rng_.Chance(75) ? "*2" : "*3";
        // The top of the range rises with difficulty: level 1 has 2 steps and gives +10 to +20,
        // level 100 has 6 and gives +10 to +40.
        const int steps = 2 + int(d_ * 4);
        return "+" + std::to_string(5 * rng_.Int(2, 2 + steps));
    }
    std::string Bad(bool allowDivide) {
        if (allowDivide && rng_.Chance(35)) return "/2";
        // One step fewer than Good, so the worst loss stays below the best gain: -10 to -15 at
        // level 1, -10 to -35 at level 100.
        const int steps = 1 + int(d_ * 4);
        return "-" + std::to_string(5 * rng_.Int(2, 2 + steps));
    }
    // Both ends of the range move up with difficulty. Toll(2, 4) gives 10 to 20 at level 1 and 20
    // to 35 at level 100, in steps of 5.
    int Toll(int lo, int hi) { return 5 * rng_.Int(lo + int(d_ * 2), hi + int(d_ * 3)); }

    // The reference points into plan_.rows and the next NewRow may move that storage, so finish
    // with one row before asking for another. Rows must be added in rising z, since
    // HoldingOutcomes walks them in list order.
    Row& NewRow(float z) {
        plan_.rows.push_back({z, {}});
        return plan_.rows.back();
    }
    Item Gate(bool tall, const std::string& calc, const std::string& name, float offset) {
        Item it;
        it.prefab = tall ? "Prefabs/Road/TallGate" : "Prefabs/Road/WeightGate";
        it.name = name;
        it.offset = offset;
        // calc is written twice, here as an override and below in effect, which is what the checks
        // read. The two must stay equal or the checks would judge a different gate from the one
        // written out.
        it.overrides[tall ? "#TallGate" : "#WeightGate"] = {{"calculation", calc}};
        it.overrides["Label#TextLabel3D"] = {{"text", Caption(calc)}};
        it.effect = {tall ? ElementKind::TallGate : ElementKind::WeightGate, calc, ""};
        it.halfWidth = kGateHalf;
        return it;
    }
    float Side() { return rng_.Chance(50) ? -1.f : 1.f; }

    void GatePair(int mode);
    void GemLine(float offset, int count);
    void Barrier();
    void Cutter();
    void Bombs();
    void KickerOver(bool wall);
    void Slope();
    void Scaler();
    void ColorBar();
    void Pool();
    void Transmuter();
    void Portal();
    void TransGate();
    void BendRoad();
    void SplitPart();

    void Advance(float length) { z_ += length; }
    // Free road after a beat: 10 to 14 at level 1, shrinking to 8 to 12 at level 100.
    float Gap() { return float(rng_.Int(10, 14)) - d_ * 2; }

    LevelPlan plan_;
    Rng rng_;
    float d_;
    // The first row stands at 14, while PlannerInput starts the runner at 3, which leaves 11 to
    // run before the first choice.
    float z_ = 14;
    float x_ = 0;
};

// Each pair has exactly one good and one bad gate, on random sides. From level 4 on the values may
// multiply or divide in every mode, not just in mode 2.
void Builder::GatePair(int mode) {
    // mode 0: height, 1: width, 2: either, with multiplying once they are in.
    const bool multiply = Has(Beat::MultiplyPair);
    const bool leftTall = mode == 0 ? true : mode == 1 ? false : rng_.Chance(50);
    // The && is taken before the ?:, so only mode 2 makes this draw and can pair a height gate
    // with a width gate. Modes 0 and 1 give both sides the same kind.
    const bool rightTall = mode == 2 && rng_.Chance(50) ? !leftTall : leftTall;
    const float good = Side();
    Row& row = NewRow(z_);
    const bool goodLeft = good < 0;
    row.items.push_back(
        Gate(leftTall, goodLeft ? Good(multiply) : Bad(multiply), "Left", -kPairOffset));
    row.items.push_back(
        Gate(rightTall, goodLeft ? Bad(multiply) : Good(multiply), "Right", kPairOffset));
    Advance(1);
}

// Each gem gets a row of its own because a row has a single z. Four gems from z 40 stand at 40,
// 42, 44 and 46, and the cursor ends at 47, one past the last.
void Builder::GemLine(float offset, int count) {
    for (int i = 0; i < count; ++i) {
        Row& row = NewRow(z_ + float(i) * 2);
        Item it;
        it.prefab = "Prefabs/Road/Gem";
        it.name = "Gem";
        it.offset = offset;
        it.effect = {ElementKind::Gem, "", ""};
        it.halfWidth = kGemHalf;
        row.items.push_back(it);
    }
    Advance(float(count - 1) * 2 + 1);
}

void Builder::Barrier() {
    Row& row = NewRow(z_);
    const std::string calc = "-" + std::to_string(Toll(2, 4));
    auto make = [&](const char* name, float offset) {
        Item it;
        it.prefab = "Prefabs/Road/Barrier";
        it.name = name;
        it.offset = offset;
        it.overrides["#Barrier"] = {{"calculation", calc}};
        it.overrides["Label#TextLabel3D"] = {{"text", calc}};
        it.effect = {ElementKind::Barrier, calc, ""};
        it.halfWidth = kBarrierHalf;
        return it;
    };
    if (rng_.Chance(50)) {
        // Across the whole road: everyone pays.
        row.items.push_back(make("B1", -1.5f));
        row.items.push_back(make("B2", 1.5f));
    } else {
        // Shifted by 1.3 with a half width of 1.45, the barrier reaches from 0.15 beyond the
        // centre line to 2.75 on its own side. The middle of the road is blocked and the other
        // side stays open.
        row.items.push_back(make("Barrier", 1.3f * Side()));
    }
    Advance(1);
}

void Builder::Cutter() {
    Row& row = NewRow(z_);
    const std::string calc = "-" + std::to_string(Toll(2, 3));
    Item it;
    it.prefab = "Prefabs/Road/Cutter";
    it.name = "Cutter";
    // In the middle in 30 of 100 cases. Otherwise the blade covers 0.2 to 2.8 on one side and
    // leaves the centre line itself just outside it.
    it.offset = rng_.Chance(30) ? 0.f : 1.5f * Side();
    it.overrides["#Cutter"] = {{"calculation", calc}};
    it.overrides["Label#TextLabel3D"] = {{"text", calc}};
    it.effect = {ElementKind::Cutter, calc, ""};
    it.halfWidth = kCutterHalf;
    row.items.push_back(it);
    Advance(1);
}

void Builder::Bombs() {
    Row& row = NewRow(z_);
    const std::string calc = "-" + std::to_string(Toll(2, 4));
    // One or two bombs, always leaving a lane free.
    std::vector<float> spots = {-2.0f, 0.f, 2.0f};
    const int free = rng_.Int(0, 2);
    // The second bomb needs d_ above 0.3, which is level 31 or later. Below that the && stops
    // early and no draw is spent.
    const int count = d_ > 0.3f && rng_.Chance(60) ? 2 : 1;
    int placed = 0;
    for (int i = 0; i < 3 && placed < count; ++i) {
        // Starts at the lane after the free one and wraps round, so with at most two bombs the
        // free lane is not reached. With free = 1 and two bombs they go to lanes 2 and 0, at +2
        // and -2, and the middle stays open.
        const int at = (free + 1 + i) % 3;
        Item it;
        it.prefab = "Prefabs/Road/Bomb";
        it.name = "Bomb" + std::to_string(placed);
        it.offset = spots[size_t(at)];
        it.overrides["#Bomb"] = {{"calculation", calc}};
        it.overrides["Model/Label#TextLabel3D"] = {{"text", calc}};
        it.effect = {ElementKind::Bomb, calc, ""};
        it.halfWidth = kBombHalf;
        row.items.push_back(it);
        ++placed;
    }
    Advance(1);
}

// Puts a spring pad on one side and an obstacle 6.5 behind it, either a wall over nearly the whole
// width or a barrier in the pad's own lane. That distance has to stay between kJumpClearFrom and
// kJumpClearTo, or HoldingOutcomes no longer lets a jump pass the obstacle.
void Builder::KickerOver(bool wall) {
    const float side = 1.8f * Side();
    {
        Row& row = NewRow(z_);
        Item it;
        it.prefab = "Prefabs/Road/Kicker";
        it.name = "Kicker";
        it.offset = side;
        it.effect = {ElementKind::Kicker, "", ""};
        it.halfWidth = kKickerHalf;
        row.items.push_back(it);
    }
    Row& row = NewRow(z_ + 6.5f);
    if (wall) {
        // A wall takes separate tolls from height and weight. They are drawn in two statements to
        // fix their order, and the label shows only the height toll.
        const std::string t = "-" + std::to_string(Toll(2, 3));
        const std::string w = "-" + std::to_string(Toll(2, 3));
        Item it;
        it.prefab = "Prefabs/Road/Wall";
        it.name = "Wall";
        it.overrides["#Wall"] = {{"calculationTall", t}, {"calculationWeight", w}};
        it.overrides["Label#TextLabel3D"] = {{"text", t}};
        it.effect = {ElementKind::Wall, t, w};
        it.halfWidth = kWallHalf;
        row.items.push_back(it);
    } else {
        // Gems in the air over the pad: only a jump reaches them... they hang low, so the pad
        // lane simply flies over a barrier instead.
        const std::string calc = "-" + std::to_string(Toll(2, 3));
        Item it;
        it.prefab = "Prefabs/Road/Barrier";
        it.name = "Barrier";
        it.offset = side;
        it.overrides["#Barrier"] = {{"calculation", calc}};
        it.overrides["Label#TextLabel3D"] = {{"text", calc}};
        it.effect = {ElementKind::Barrier, calc, ""};
        it.halfWidth = kBarrierHalf;
        row.items.push_back(it);
    }
    // Counted from the pad, so 8.5 of it lies behind the obstacle, as room to land.
    Advance(15);
}

// The slope itself has no effect on the runner's size. Its gems stand 3, 5, 7 and 9 behind its
// row, and the whole beat takes up 20 of road.
void Builder::Slope() {
    Row& row = NewRow(z_);
    Item it;
    it.prefab = "Prefabs/Road/Slope";
    it.name = "Slope";
    it.effect = {ElementKind::Harmless, "", ""};
    it.halfWidth = 3;
    row.items.push_back(it);
    Advance(3);
    GemLine(0, 4);
    Advance(10);
}

void Builder::Scaler() {
    Row& row = NewRow(z_);
    const float up = Side();
    Item a;
    a.prefab = "Prefabs/Road/Scaler";
    a.name = "Up";
    a.offset = 1.8f * up;
    // Unlike the gates, the two pads carry their values only in effect, with no override. A change
    // here alters what the checks reckon with but nothing in the item's overrides.
    a.effect = {ElementKind::Scaler, "+15", ""};
    a.halfWidth = kScalerHalf;
    Item b;
    b.prefab = "Prefabs/Road/ScalerDown";
    b.name = "Down";
    b.offset = -1.8f * up;
    b.effect = {ElementKind::Scaler, "/2", ""};
    b.halfWidth = kScalerHalf;
    row.items.push_back(a);
    row.items.push_back(b);
    Advance(1);
}

void Builder::ColorBar() {
    Row& row = NewRow(z_);
    Item it;
    it.prefab = "Prefabs/Road/ColorBar";
    it.name = "ColorBar";
    it.effect = {ElementKind::Harmless, "", ""};
    it.halfWidth = 3;
    row.items.push_back(it);
    Advance(1);
}

void Builder::Pool() {
    // The road stops, the pool bridges the gap, and a new part starts beyond it.
    Advance(2);
    // Closes the current part at the pool's near edge. With the cursor at 50 the road ends at 52,
    // the new part opens at 63 with the same x, and the cursor stops at 69.
    plan_.parts.back().points.push_back({x_, z_});
    plan_.pieces.push_back(
        {"Prefabs/Road/WaterPool", "WaterPool" + std::to_string(plan_.pieces.size() + 1), x_, z_});
    Advance(kPoolGap);
    plan_.parts.push_back({{{x_, z_}}});
    Advance(6);
}

void Builder::Transmuter() {
    const float side = 2.2f * Side();
    const std::string calc = "-" + std::to_string(Toll(3, 5));
    // Worked out before either row is added, with names counted from 1 as in PlannerInput. If 7
    // rows exist, the switch becomes Row8 and the bombs Row9, which is 7 + 2. Adding a row between
    // the two would make the switch point at the wrong one.
    const std::string rowName = "Row" + std::to_string(plan_.rows.size() + 2);
    {
        Row& row = NewRow(z_);
        Item it;
        it.name = "Switch";
        it.offset = side;
        it.effect = {ElementKind::Transmuter, "", ""};
        it.halfWidth = kSwitchHalf;
        // These must match the names given to the bombs below. PlannerInput skips a name it can't
        // find, so a mismatch would quietly leave the bombs on the road.
        it.clears = {"BombL", "BombM", "BombR"};
        it.clearsRow = rowName;
        row.items.push_back(it);
    }
    Row& row = NewRow(z_ + 12);
    const char* names[] = {"BombL", "BombM", "BombR"};
    for (int i = 0; i < 3; ++i) {
        Item it;
        it.prefab = "Prefabs/Road/Bomb";
        it.name = names[i];
        it.offset = float(i - 1) * 2.f;
        it.overrides["#Bomb"] = {{"calculation", calc}};
        it.overrides["Model/Label#TextLabel3D"] = {{"text", calc}};
        it.effect = {ElementKind::Bomb, calc, ""};
        it.halfWidth = kBombHalf;
        row.items.push_back(it);
    }
    Advance(13);
}

void Builder::Portal() {
    Advance(3);
    plan_.pieces.push_back({"Prefabs/Road/BonusArea", "BonusArea", x_, z_});
    Row& row = NewRow(z_);
    Item it;
    it.name = "";  // the portal lives in the root piece; the row only tells the planner about it
    // "portal" is a marker, not a calculation: PlannerInput looks for it and puts a single gem in
    // its place.
    it.effect = {ElementKind::Harmless, "portal", ""};
    it.halfWidth = kPortalHalf;
    row.items.push_back(it);
    Advance(22);
}

void Builder::TransGate() {
    Row& row = NewRow(z_);
    Item it;
    it.prefab = "Prefabs/Road/TransGate";
    it.name = "TransGate";
    it.offset = kTransGateOffset * Side();
    // The effect is left without a calculation, so this flag is the only record of which size the
    // gate swings. HoldingOutcomes reads it back from the overrides.
    it.overrides["#TransGate"] = {{"isTransTall", rng_.Chance(60)}};
    it.effect = {ElementKind::TransGate, "", ""};
    it.halfWidth = kTransGateHalf;
    row.items.push_back(it);
    Advance(1);
}

void Builder::BendRoad() {
    // A sideways shift that keeps the road under the runner (forward is always +z).
    const float length = float(rng_.Int(8, 15)) / 10.f;
    // Off centre by more than 0.1, the road turns back towards the middle; otherwise the side is
    // drawn. With shifts of 0.8 to 1.5 the centre therefore stays within 1.6 of x = 0, however
    // many bends follow.
    float dx = length * (x_ > 0.1f ? -1.f : x_ < -0.1f ? 1.f : Side());
    plan_.parts.back().points.push_back({x_, z_});
    x_ += dx;
    z_ += kBendLength;
    plan_.parts.back().points.push_back({x_, z_});
    Advance(4);
}

// Ends one part and opens the next at the same point, so the road goes on without a gap, unlike at
// a pool.
void Builder::SplitPart() {
    plan_.parts.back().points.push_back({x_, z_});
    plan_.parts.push_back({{{x_, z_}}});
    Advance(2);
}

// Lays a gate pair, then random beats until enough content is down, then a last pair and the
// finish. Structural beats come in between at set distances. All draws come from the one
// generator, so the order of the statements is part of the result.
LevelPlan Builder::Build() {
    const int n = plan_.number;
    // Distance of gates, obstacles and pickups; bends, pools and portals come on top.
    const float length = 70.f + float(n) * 1.9f;
    for (const Introduction& i : kCurve)
        if (i.level == n) plan_.introduces.push_back(i.what);

    // The beats this level may use, with the new one weighted up.
    std::vector<Beat> pool;
    auto add = [&](Beat b, int weight) {
        if (!Has(b)) return;
        if (IsNew(b)) weight += 4;
        for (int i = 0; i < weight; ++i)
            pool.push_back(b);
    };
    add(Beat::TallPair, n < 4 ? 4 : 2);
    add(Beat::WeightPair, n < 4 ? 3 : 2);
    add(Beat::MultiplyPair, 2);
    add(Beat::Gems, 2);
    add(Beat::Barrier, 1);
    add(Beat::Cutter, 1);
    add(Beat::Bombs, 1);
    add(Beat::Kicker, 1);
    add(Beat::Wall, 1);
    add(Beat::Slope, 1);
    add(Beat::Scaler, 1);
    add(Beat::ColorBar, 1);
    add(Beat::Transmuter, 1);
    add(Beat::TransGate, 1);

    // One bend from level 6, two from level 22 and three from level 42.
    const int bends = Has(Beat::Bend) ? std::min(3, (n - 2) / 20 + 1) : 0;
    const bool pool1 = Has(Beat::Pool) && (IsNew(Beat::Pool) || rng_.Chance(35));
    const bool pool2 = pool1 && n > 60 && rng_.Chance(40);
    const bool portal = Has(Beat::Portal) && (IsNew(Beat::Portal) || rng_.Chance(25));
    const int splits = n >= 15 ? 1 + n / 40 : 0;

    // Milestones along the road where the structural beats go.
    std::map<float, Beat> milestones;
    for (int i = 0; i < bends; ++i)
        milestones[length * (float(i) + 0.6f) / float(bends + 1)] = Beat::Bend;
    if (pool1) milestones[length * 0.45f] = Beat::Pool;
    if (pool2) milestones[length * 0.8f] = Beat::Pool;
    if (portal) milestones[length * 0.62f] = Beat::Portal;
    for (int i = 0; i < splits; ++i)
        milestones[length * (float(i) + 0.5f) / float(splits + 1) + 3] = Beat::Wall;

    // The first row is always a choice, so the first thing a new player learns is to pick.
    GatePair(n == 2 ? 1 : 0);
    Advance(Gap());
    bool introduced = false;
    // Runs apart from z_: it counts the beats and their gaps but not the road used by milestones.
    // A level with a pool is thus longer, not emptier.
    float content = z_;
    while (content < length) {
        // Goes back to the loop test without adding to content, so several milestones that are due
        // follow one another before the next beat.
        if (!milestones.empty() && milestones.begin()->first <= content) {
            const Beat b = milestones.begin()->second;
            milestones.erase(milestones.begin());
            if (b == Beat::Bend)
                BendRoad();
            else if (b == Beat::Pool)
                Pool();
            else if (b == Beat::Portal)
                Portal();
            else
                SplitPart();
            Advance(4);
            continue;
        }
        const float before = z_;
        // Drawn even when the new beat replaces it just below, so the draw is spent either way. On
        // a level whose novelty is a bend, pool or portal, or that has none, the drawn beat
        // stands.
        Beat b = rng_.Pick(pool);
        if (!introduced) {
            for (const Introduction& i : kCurve)
                if (i.level == n && i.beat != Beat::Bend && i.beat != Beat::Pool &&
                    i.beat != Beat::Portal)
                    b = i.beat;
            introduced = true;
        }
        switch (b) {
            case Beat::TallPair:
                GatePair(0);
                break;
            case Beat::WeightPair:
                GatePair(1);
                break;
            case Beat::MultiplyPair:
                GatePair(2);
                break;
            case Beat::Gems: {
                // One draw a statement: the order of a call's arguments is the compiler's choice.
                const int count = rng_.Int(3, 6);
                GemLine(rng_.Pick(std::vector<float>{-2.f, 0.f, 2.f}), count);
                break;
            }
            case Beat::Barrier:
                Barrier();
                break;
            case Beat::Cutter:
                Cutter();
                break;
            case Beat::Bombs:
                Bombs();
                break;
            case Beat::Kicker:
                KickerOver(false);
                break;
            case Beat::Wall:
                KickerOver(true);
                break;
            case Beat::Slope:
                Slope();
                break;
            case Beat::Scaler:
                Scaler();
                break;
            case Beat::ColorBar:
                ColorBar();
                break;
            case Beat::Transmuter:
                Transmuter();
                break;
            case Beat::TransGate:
                TransGate();
                break;
            default:
                break;
        }
        Advance(Gap());
        content += z_ - before;
    }
    // A last choice before the finish decides the payout.
    GatePair(2);
    Advance(12);
    plan_.finishZ = z_;
    // The road runs 30 past the finish line. This point also closes the last part, which up to
    // here may hold nothing but its opening point.
    plan_.parts.back().points.push_back({x_, z_ + 30});
    plan_.theme = 0;
    return plan_;
}

}  // namespace

// Interpolates along the segment that holds z. From (0, 50) to (1.2, 74), z = 62 gives 0.6. Over a
// pool, or past the last point, it returns the x where the road last ended; before the first point
// it returns 0. Parts and points must be in rising z.
float LevelPlan::CentreAt(float z) const {
    float x = 0;
    for (const Part& p : parts)
        for (size_t i = 0; i + 1 < p.points.size(); ++i) {
            const auto [x0, z0] = p.points[i];
            const auto [x1, z1] = p.points[i + 1];
            if (z < z0) continue;
            // The z1 > z0 test keeps a segment of no length from dividing by zero.
            if (z <= z1 && z1 > z0) return x0 + (x1 - x0) * (z - z0) / (z1 - z0);
            x = x1;
        }
    return x;
}

std::vector<std::string> GateRowFaults(const LevelPlan& plan) {
    std::vector<std::string> faults;
    constexpr float kTolerance = 1e-3f;
    for (const Row& row : plan.rows) {
        std::vector<std::pair<float, float>> spans;
        for (const Item& it : row.items)
            if (it.effect.kind == ElementKind::TallGate ||
                it.effect.kind == ElementKind::WeightGate)
                spans.push_back({it.offset - it.halfWidth, it.offset + it.halfWidth});
        // A lone gate is not held to spanning the road; only rows with two or more gates are
        // tested.
        if (spans.size() < 2) continue;
        if (!game::check::GatesSpanRoad(spans, kRoadHalfWidth, kTolerance)) {
            char text[96];
            std::snprintf(text, sizeof text,
                          "level %d: the gate row at z %.1f does not span the road", plan.number,
                          double(row.z));
            faults.push_back(text);
        }
    }
    return faults;
}

// Lists the elements row by row and item by item, with x made absolute. HoldingOutcomes relies on
// exactly this order to match elements with items and rows, so no item may be skipped or moved
// here.
game::bot::PlanInput PlannerInput(const LevelPlan& plan) {
    game::bot::PlanInput in;
    std::map<std::string, int> index;  // "row/name" -> element
    for (size_t r = 0; r < plan.rows.size(); ++r) {
        const Row& row = plan.rows[r];
        const float c = plan.CentreAt(row.z);
        for (const Item& it : row.items) {
            game::bot::RoadElement e;
            e.effect = it.effect;
            e.x = c + it.offset;
            e.z = row.z;
            e.halfWidth = it.halfWidth;
            if (it.effect.first == "portal") {
                e.effect = {ElementKind::Gem, "", ""};
                e.halfWidth = 0.5f;  // the bonus gems count as one gem here: a cautious bound
            }
            // Names must differ within a row: a repeated one overwrites the earlier entry, and a
            // switch would then clear only the last of them.
            index["Row" + std::to_string(r + 1) + "/" + it.name] = int(in.elements.size());
            in.elements.push_back(e);
        }
    }
    // A second pass, because a switch names bombs in a later row that have no index during the
    // first. k counts the items in the same order as above and so stays in step with in.elements.
    size_t k = 0;
    for (size_t r = 0; r < plan.rows.size(); ++r)
        for (const Item& it : plan.rows[r].items) {
            for (const std::string& name : it.clears) {
                auto found = index.find(it.clearsRow + "/" + name);
                if (found != index.end()) in.elements[k].clears.push_back(found->second);
            }
            ++k;
        }
    in.startX = 0;
    in.startZ = 3;
    return in;
}

namespace {

// One way a holding player may have come so far.
struct Holder {
    game::bot::BodySize size;
    int gems = 0;
    float jumpFrom = -1;       // z of the spring pad while in the air, else -1
    std::vector<int> cleared;  // elements a switch moved off the road, in order

    // Two ways that agree on this key are merged, which keeps the search small. Sizes are rounded
    // to 0.01 and the jump start to 0.1, but the way that is kept goes on with its exact values.
    auto Key() const {
        return std::tuple(std::lround(size.tall * 100), std::lround(size.weight * 100), gems,
                          std::lround(jumpFrom * 10), cleared);
    }
};

}  // namespace

// Follows a player who stays at startX while the road bends beneath. It keeps the set of ways such
// a run may have gone, and at each row splits every way by what the body might touch, drops the
// dead ones and merges equals. The level counts as survivable if even one way reaches the end.
HoldingOutcome HoldingOutcomes(const LevelPlan& plan) {
    using game::bot::kBodyRadius;
    using game::bot::kEdgeMargin;
    const game::bot::PlanInput in = PlannerInput(plan);
    std::vector<const Item*> items;  // in.elements' items
    for (const Row& row : plan.rows)
        for (const Item& it : row.items)
            items.push_back(&it);
    // From the base size, and from a few upgrade levels above it on each card (a holding
    // player may buy some with what the first levels paid).
    std::vector<Holder> ways(2);
    ways[0].size = in.start;
    ways[1].size = {in.start.tall + kHoldingUpgrades, in.start.weight + kHoldingUpgrades};
    size_t first = 0;  // the row's first element in `in`, which lists them row by row
    for (const Row& row : plan.rows) {
        const size_t end = first + row.items.size();
        std::map<decltype(Holder{}.Key()), Holder> next;
        for (Holder h : ways) {
            // Landing is settled first, so a runner who has come down meets this row on the
            // ground. One still in the air but outside the clear stretch tested next touches the
            // row as usual.
            if (h.jumpFrom >= 0 && row.z >= h.jumpFrom + game::bot::kJumpLands) h.jumpFrom = -1;
            if (h.jumpFrom >= 0 && row.z > h.jumpFrom + game::bot::kJumpClearFrom &&
                row.z < h.jumpFrom + game::bot::kJumpClearTo) {
                next.emplace(h.Key(), h);
                continue;
            }
            // What the body touches for sure, what it may touch, and the gates under it (it
            // takes one of those, and may miss one it only grazes).
            std::vector<int> sure, maybe, gates;
            bool gateSure = false;
            for (size_t i = first; i < end; ++i) {
                // Needs h.cleared in rising order; the switch branch below keeps it so.
                if (std::binary_search(h.cleared.begin(), h.cleared.end(), int(i))) continue;
                const game::bot::RoadElement& e = in.elements[i];
                const float d = std::abs(in.startX - e.x), reach = e.halfWidth + kBodyRadius;
                // Three outcomes: beyond reach + kEdgeMargin the element is missed, nearer than
                // reach - kEdgeMargin it is touched for sure, and in the band between both
                // possibilities are followed.
                if (d > reach + kEdgeMargin) continue;
                // A cutter's blade hangs high: a short body may run under it.
                const bool surely = d < reach - kEdgeMargin && e.effect.kind != ElementKind::Cutter;
                if (e.effect.kind == ElementKind::TallGate ||
                    e.effect.kind == ElementKind::WeightGate) {
                    gates.push_back(int(i));
                    gateSure |= surely;
                } else {
                    (surely ? sure : maybe).push_back(int(i));
                }
            }
            // Of the gates under it the body takes the one its middle is over, the first of the
            // row right on the seam (as the gates do); a seam within a hair of its middle may go
            // either way.
            if (gates.size() > 1) {
                // How far the body's middle lies inside the gate: 0 at the edge, negative outside.
                // With the road centre shifted 1.2 to the right, and gates wider than that, the
                // left gate has depth 1.2 and the right one -1.2.
                const auto depth = [&](int g) {
                    const game::bot::RoadElement& e = in.elements[size_t(g)];
                    return e.halfWidth - std::abs(in.startX - e.x);
                };
                float deepest = depth(gates[0]);
                for (int g : gates)
                    deepest = std::max(deepest, depth(g));
                std::vector<int> under;
                // Stays true only if every gate kept is within the seam tolerance of the deepest.
                // Then the first of the row wins, and since the gates were gathered in row order,
                // cutting the list to one leaves that gate.
                bool onSeam = true;
                for (int g : gates)
                    if (depth(g) >= deepest - kEdgeMargin) {
                        under.push_back(g);
                        onSeam &= depth(g) >= deepest - game::ExpressionGate::kSeamTolerance;
                    }
                if (onSeam) under.resize(1);
                gates = under;
            }
            std::vector<int> gateChoices(gates);
            // -1 stands for running past the gates untouched, possible only if none of them was a
            // sure touch. One unsure gate and two other unsure elements give 2 x 4 = 8 branches,
            // as each mask bit says whether one of the unsure elements is hit.
            if (!gateSure) gateChoices.push_back(-1);  // none
            for (int gate : gateChoices)
                for (unsigned mask = 0; mask < (1u << maybe.size()); ++mask) {
                    std::vector<int> touched = sure;
                    for (size_t m = 0; m < maybe.size(); ++m)
                        if (mask & (1u << m)) touched.push_back(maybe[m]);
                    if (gate >= 0) touched.push_back(gate);
                    // Puts sure, possible and gate touches back into row order, because adding and
                    // halving give different sizes in a different order.
                    std::sort(touched.begin(), touched.end());
                    Holder t = h;
                    for (int i : touched) {
                        const game::bot::RoadElement& e = in.elements[size_t(i)];
                        if (e.effect.kind == ElementKind::Gem)
                            t.gems +=
                                e.effect.first.empty() ? 1 : std::atoi(e.effect.first.c_str());
                        else if (e.effect.kind == ElementKind::Kicker && t.jumpFrom < 0)
                            t.jumpFrom = e.z;
                        else if (e.effect.kind == ElementKind::TransGate) {
                            // The body swings until the finger comes down afresh: it may stop
                            // at the top of the swing.
                            const auto found = items[size_t(i)]->overrides.find("#TransGate");
                            const bool tall = found != items[size_t(i)]->overrides.end() &&
                                              found->value("isTransTall", false);
                            (tall ? t.size.tall : t.size.weight) =
                                tall ? kTransTallMost : kTransWeightMost;
                        } else if (e.effect.kind == ElementKind::Transmuter) {
                            t.cleared.insert(t.cleared.end(), e.clears.begin(), e.clears.end());
                            // Sorted and without duplicates, both for the binary search above and
                            // so that the same set of cleared elements gives the same key.
                            std::sort(t.cleared.begin(), t.cleared.end());
                            t.cleared.erase(std::unique(t.cleared.begin(), t.cleared.end()),
                                            t.cleared.end());
                        } else {
                            t.size = game::bot::Apply(e.effect, t.size);
                        }
                        if (t.size.Dead()) break;
                    }
                    // Dead ways are dropped here. Once none are left, the remaining rows have
                    // nothing to extend and survives is not set below.
                    if (!t.size.Dead()) next.emplace(t.Key(), t);
                }
        }
        ways.clear();
        for (auto& [key, h] : next)
            ways.push_back(std::move(h));
        first = end;
    }
    HoldingOutcome out;
    for (const Holder& h : ways) {
        out.survives = true;
        // The same weighing for each survivor: a hundred times its power plus its gems. The best
        // one is kept.
        out.bestPayout = std::max(out.bestPayout, h.size.Power() * 100.f + float(h.gems));
    }
    return out;
}

// An empty result means the plan passed. The bot must reach the end with both sizes at 0.05 or
// more, and its payout must beat the straight line's by 30 percent plus 5: if careless play pays
// 100, the best line has to pay 135.
std::vector<std::string> BrokenPromises(const LevelPlan& plan) {
    std::vector<std::string> broken;
    auto say = [&](const char* what) {
        broken.push_back("level " + std::to_string(plan.number) + ": " + what);
    };
    const game::bot::PlanInput in = PlannerInput(plan);
    const game::bot::LineOutcome best = game::bot::PlanBestLine(in);
    const game::bot::LineOutcome careless = game::bot::FollowStraightLine(in);
    if (!best.alive || std::min(best.size.tall, best.size.weight) < 0.05f)
        say("the best line does not finish alive");
    else if (best.Payout() < careless.Payout() * 1.3f + 5)
        say("the best line pays too little more than the careless one");
    // Holding may win the early levels, up to kLastLevelWonByHolding. The search runs only above
    // that level, since the && stops before it.
    if (plan.number > game::check::kLastLevelWonByHolding && HoldingOutcomes(plan).survives)
        say("a player who only holds may finish it");
    return broken;
}

// Levels count from 1; a lower number could give a negative index into the themes. Everything
// depends on number alone, so a repeated call returns the same plan.
LevelPlan MakePlan(int number) {
    static const int kThemes[10] = {1, 0, 2, 3, 1, 4, 0, 3, 2, 4};
    for (uint64_t attempt = 0;; ++attempt) {
        // The attempt is part of the seed, so each retry gets a different but repeatable road.
        Builder builder(number, uint64_t(number) * 7919u + attempt * 104729u);
        LevelPlan plan = builder.Build();
        // The second term moves the cycle on by one every ten levels, so level 11 takes entry 1
        // where level 1 took entry 0.
        plan.theme = kThemes[(number - 1 + (number - 1) / 10) % 10];
        bool hasPool = false;
        for (const RootPiece& p : plan.pieces)
            hasPool |= p.prefab == "Prefabs/Road/WaterPool";
        if (hasPool && plan.theme != 4 && number % 2 == 0) plan.theme = 4;
        // Attempt 200, the 201st plan, is returned whether it keeps the promises or not, so that
        // the loop ends. A caller that must know has to ask BrokenPromises again.
        if (BrokenPromises(plan).empty() || attempt >= 200) return plan;
    }
}

}  // namespace level_gen
