#pragma once
// The engine system that owns and steps every tween of a world. Game code goes through the
// Tweens functions (tweens.h); this type is public so the frame loop and tests can reach it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/world.h"

namespace qv {

class Object;

namespace detail {
struct TweenRecord;
enum class Hook : uint8_t;
}  // namespace detail

/// A dense pool of tween records with generation-checked ids. Records live in fixed chunks, so
/// they never move while a callback runs; killed records are reclaimed only when no callback
/// is on the stack, so a callback may kill or start tweens (itself included) at any time.
class TweenSystem final : public EngineSystem {
public:
    TweenSystem();
    ~TweenSystem() override;

    /// The system of the current world, or none.
    static TweenSystem* Current();
    /// The system of the current world, added when missing; none without a world.
    static TweenSystem* Obtain();

    /// Steps every playing tween that is not inside a sequence.
    void Update() override;
    /// The world is going away: every tween is dropped without callbacks.
    void Shutdown() override;

    /// Live tweens and sequences, including those inside sequences.
    int ActiveCount() const { return live_; }
    int KillTarget(const Object* target, bool complete);
    int KillAll(bool complete);
    bool IsTweening(const Object* target) const;

    // --- For the tween library ---
    /// A fresh record; its id is (index, record.generation).
    detail::TweenRecord& Create(uint32_t& index);
    detail::TweenRecord* Find(uint32_t index, uint32_t generation);
    inline detail::TweenRecord& At(uint32_t index);
    /// Kills a live tween. `callbacks` false: silently, as when its target died.
    void Kill(uint32_t index, bool complete, bool callbacks = true);
    void CompleteTween(uint32_t index);
    void RestartTween(uint32_t index);

    /// Keeps reclaiming from running while a callback is on the stack.
    class Scope {
    public:
        explicit Scope(TweenSystem& s) : s_(s) { ++s_.depth_; }
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TweenSystem& s_;
    };

private:
    static constexpr uint32_t kChunkBits = 9;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;

    inline bool Alive(uint32_t index, uint32_t generation);
    /// Its target and the object it drives are alive; `driven` (when asked) gets the latter.
    bool TargetsAlive(const detail::TweenRecord& r, Object** driven = nullptr) const;
    void Advance(uint32_t index, float dt);
    /// Starts the tween: captures its values, fires OnStart. False when a callback killed it.
    bool Begin(uint32_t index);
    /// Shows the tween at `elapsed` seconds after its delay, firing OnUpdate and OnComplete.
    /// False when it is gone afterwards.
    bool Goto(uint32_t index, double elapsed, bool forceComplete = false);
    /// Goto for a tween whose targets were just seen alive.
    bool GotoLive(uint32_t index, double elapsed, bool forceComplete = false);
    /// Shows progress `t` (0..1) of pass `pass`; `complete` when it is the very end.
    bool Show(uint32_t index, int pass, float t, bool complete);
    bool ApplySequence(uint32_t index, float pos, int loop);
    /// Shows progress `t` of the current pass of a sequence that is one plain value child (a
    /// spinning pickup), moving forwards within its pass: what Show does for it, without the
    /// timeline's general walk. False, with nothing changed, when the step is not of that kind.
    bool ShowPlainTimeline(uint32_t index, float t);
    /// Plays the timeline to `to`; forwards fires the callbacks passed, backwards fires none.
    bool MoveTimeline(uint32_t index, float to, bool forward);
    bool GotoChild(uint32_t seq, size_t item, float local);
    void RewindTimeline(uint32_t index);
    bool Fire(uint32_t index, detail::Hook hook);
    void Reclaim();

    std::vector<std::unique_ptr<detail::TweenRecord[]>> chunks_;
    uint32_t used_ = 0;  // slots ever handed out
    std::vector<uint32_t> free_;
    std::vector<uint32_t> dead_;
    int live_ = 0;
    int depth_ = 0;
    uint32_t updatePass_ = 0;
    bool updating_ = false;
};

}  // namespace qv
