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
#include <type_traits>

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
namespace detail {
/// Keeps a condition until the coroutine that awaits it claims it (see WaitUntil).
uint64_t StashCondition(std::function<bool()> condition);
std::function<bool()> ClaimCondition(uint64_t token);
}  // namespace detail

/// Resume on the first frame on which the condition holds.
///
/// GCC 12 destroys temporaries of a co_await expression twice. So the awaitable holds only a
/// token (harmless to destroy twice), and a condition written in place must capture only
/// trivially destructible values (pointers, handles, numbers); a condition that owns strings or
/// shared pointers must be a named local:
///   auto ready = [label, counter] { ... };
///   co_await WaitUntil{ready};
struct WaitUntil {
    template <class F>
    requires std::is_lvalue_reference_v<F> ||
        std::is_trivially_destructible_v<std::remove_reference_t<F>>
        WaitUntil(F&& condition)  // implicit, so it reads as co_await WaitUntil{...}
        : token(detail::StashCondition(std::function<bool()>(std::forward<F>(condition)))) {}
    uint64_t token;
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
        std::suspend_always await_transform(const WaitFrames& w);
        std::suspend_always await_transform(const WaitForSeconds& w);
        std::suspend_always await_transform(const WaitForSecondsRealtime& w);
        // Awaitables are taken by reference: GCC 12 destroys a by-value awaitable parameter twice.
        std::suspend_always await_transform(const WaitUntil& w);
        std::suspend_always await_transform(const WaitCoroutine& w);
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
