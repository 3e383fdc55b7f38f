#pragma once
// The finish line's class-wide flags, shared with the body: `stop` asks the finish sequence to
// end the run as a loss, `Finished` tells that the finish line has been crossed. The finish line
// component reads and resets them.
namespace game {

struct FinishLineFlags {
    static inline bool Finished = false;
    static inline bool stop = false;
};

}  // namespace game
