#pragma once
// What the frame asked of the GL driver: indices sent and the time spent inside GL calls that
// do real work (draws, uploads, clears, swaps). The frame's own CPU time is its wall time less
// this; the figures are for the F3 overlay and the benchmarks, never for game logic.
#include <chrono>
#include <cstdint>

namespace tv {

class GlCounters {
public:
    static inline int64_t indices = 0;
    static inline int64_t drawCalls = 0;
    static inline double driverSeconds = 0.0;

    static void Reset() {
        indices = 0;
        drawCalls = 0;
        driverSeconds = 0.0;
    }

    // Adds the time from its making to its end to driverSeconds.
    class Timed {
    public:
        Timed() : start_(std::chrono::steady_clock::now()) {}
        ~Timed() { driverSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
        Timed(const Timed&) = delete;
        Timed& operator=(const Timed&) = delete;

    private:
        std::chrono::steady_clock::time_point start_;
    };
};

}  // namespace tv
