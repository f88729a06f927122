#pragma once
// Timed tasks on C++20 coroutines. A task is started on a component and belongs to it: its
// first step runs inside the start call, later steps resume between frames, and it ends (its
// frame freed, never resumed again) when the component's object is destroyed.
//
//   Task Weapon::Attacking() {
//       co_await WaitSeconds(0.1f);   // game time: stands still while the time scale is 0
//       ...
//   }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace tv {

using TaskId = uint64_t;

enum class WaitKind { None, GameSeconds, RealSeconds, Frame };

struct TaskWait {
    WaitKind kind = WaitKind::None;
    double until = 0.0;        // clock value to reach, for the two timed kinds
    uint64_t afterFrame = 0;   // frame count to pass, for a one-frame wait
};

class Task {
public:
    struct promise_type {
        TaskWait wait;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // Game code does not throw; a throw out of a task is a bug worth stopping on.
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Suspends for a number of seconds of game time (scaled; frozen while the scale is 0).
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Suspends for a number of seconds of real time, whatever the time scale.
struct WaitRealSeconds {
    explicit WaitRealSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Suspends until the next frame's task phase.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace tv
