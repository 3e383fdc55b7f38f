#pragma once
// Keeps the line the planner last picked and says when it no longer holds. A plan looks at every
// row to the end of the road and costs far more than reading the road, so the level bot reads
// the road often but plans only when something the plan was made from has changed: the body has
// passed the row it was heading for, its sizes are not the ones planned with, or an element
// ahead stands elsewhere, reads differently (a gate whose value changed), is gone or is new.
// Between those moments the body follows the plan it has; the elements it leaves behind drop out
// of the road it reads without changing anything ahead.
#include <vector>

#include "game/bot/line_planner.h"

namespace game::bot {

/// A row counts as passed once the body is this close to it (the bot then heads for the next).
constexpr float kRowPassed = 0.2f;

class PlanKeeper {
public:
    /// True when `now` (the road read at the body's position, with its sizes) needs a new plan.
    bool Stale(const PlanInput& now);
    /// Takes the line planned from `input`.
    void Keep(const PlanInput& input, LineOutcome line);
    /// Forgets the plan (a new run, or a new road).
    void Reset() { planned_ = false; }

    /// The planned row after `z` the body heads for, or null past the last one.
    const PlannedRow* NextRow(float z) const;
    const LineOutcome& line() const { return line_; }

private:
    int NextRowIndex(float z) const;

    bool planned_ = false;
    PlanInput input_;
    LineOutcome line_;
    int nextRow_ = 0;
    std::vector<int> matched_;  // planned element index -> its index in the road read now
};

}  // namespace game::bot
