// Resumable routines (C++20 coroutines) that wait for the next frame, the end of the frame,
// or a number of seconds. A routine belongs to the behaviour that started it and is dropped
// with it (and so with its scene).
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace puka {

enum class WaitKind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;            // clock value for the seconds waits
    std::uint64_t afterFrame = 0;  // a next-frame wait resumes in a later frame than this one
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { reset(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    ~Routine() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// Awaitable that records what the routine waits for; the engine's scheduler resumes it.
struct WaitAwaiter {
    WaitKind kind;
    double amount = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resume in the next frame, after update().
inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame}; }
/// Resume after this frame has been rendered.
inline WaitAwaiter endOfFrame() { return {WaitKind::EndOfFrame}; }
/// Resume once `s` seconds of game time have passed (stands still while paused).
inline WaitAwaiter seconds(double s) { return {WaitKind::GameSeconds, s}; }
/// Resume once `s` seconds of unscaled time have passed.
inline WaitAwaiter realSeconds(double s) { return {WaitKind::RealSeconds, s}; }

}  // namespace puka
