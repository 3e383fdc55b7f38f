#pragma once
// Step sequences: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Coroutine Blink() {
//       co_await WaitForSeconds(0.5f);
//       co_await NextFrame();
//   }
//   StartCoroutine(Blink());
#include <coroutine>
#include <cstdint>
#include <functional>

namespace qv {

/// Identifies a running coroutine; reads as finished once it has ended or been stopped.
struct CoroutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

/// Resume on the next frame.
struct NextFrame {};
/// Resume after `count` frames.
struct WaitFrames {
    int count = 1;
};
/// Resume after this many seconds of game time (stands still while the time scale is 0).
struct WaitForSeconds {
    float seconds = 0;
};
/// Resume after this many seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds = 0;
};
/// Resume on the first frame on which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
};
/// Resume once another coroutine has finished.
struct WaitCoroutine {
    CoroutineHandle handle;
};

namespace detail {
struct CoroutineWait {
    enum class Kind { None, Frames, GameSeconds, RealSeconds, Until, Child } kind = Kind::None;
    int frames = 0;
    double until = 0;
    std::function<bool()> condition;
    CoroutineHandle child;
};
}  // namespace detail

/// The return type of a step sequence.
class Coroutine {
public:
    struct promise_type {
        detail::CoroutineWait wait;
        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitFrames w);
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(WaitCoroutine w);
        std::suspend_always await_transform(CoroutineHandle h) {
            return await_transform(WaitCoroutine{h});
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Coroutine& operator=(Coroutine&& o) noexcept;
    Coroutine(const Coroutine&) = delete;
    ~Coroutine();

    /// Gives up ownership of the frame (to the scheduler).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

}  // namespace qv
