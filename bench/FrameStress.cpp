// The frame in the stress world (the real island, placed blocks, about 300 resources, 50
// walking bodies, 10 drops) at 0, 1k, 5k, 20k and 50k blocks: draw calls, indices sent, the
// game's CPU time outside the GL driver (mean and p99), physics, frames per second and the
// cost of spawning a block, each beside its goal. Windowed when a display is there (run it
// under xvfb-run for the software GL figures), headless otherwise.
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

#include "bench/BenchWindow.h"
#include "bench/StressWorld.h"
#include "platform/sdl/GlCounters.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlFrontEnd.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmFrames = 90;
constexpr int kMeasuredFrames = 300;

// Knobs for profiling, read once: TV_BENCH_MEASURED=N measures N frames instead of 300;
// TV_BENCH_PACED=1 makes a headless run wait out each 1/60 s as a game waiting for the display
// does, so its caches go as cold between frames as they do windowed.
int MeasuredFrames() {
    const char* n = std::getenv("TV_BENCH_MEASURED");
    return n ? std::max(1, std::atoi(n)) : kMeasuredFrames;
}
const bool kPaced = std::getenv("TV_BENCH_PACED") != nullptr;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    double drawCalls = 0, indices = 0, cpuMean = 0, cpuP99 = 0, physicsMean = 0, fps = 0, worstFirstSecond = 0;
    double firstFrame = 0;
    // The drawer's own CPU time (culling, instances, lists) outside GL calls.
    double drawCpu = 0;
    // Median microseconds of the game's rays in this world: strike, build, creature placement.
    double strikeUs = 0, buildUs = 0, placeUs = 0;
};

// The median time of `count` rays made by `ray(i)`.
template <class F>
double MedianUs(int count, F&& ray) {
    std::vector<double> us;
    us.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto t = Clock::now();
        ray(i);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t).count());
    }
    std::nth_element(us.begin(), us.begin() + count / 2, us.end());
    return us[count / 2];
}

// Rays as the game casts them, from eye height over the block area.
void MeasureRays(bench::StressWorld& w, Figures& f) {
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> pos(-40.0f, 40.0f), angle(0.0f, 6.2831853f), pitch(-0.6f, 0.2f);
    auto eye = [&] {
        const tv::Vec3 p(pos(rng), 60.0f, pos(rng));
        auto ground = w.scene().System<tv::PhysicsWorld>().Raycast(p, {0, -1, 0}, 120.0f, bench::L::kBuildMask);
        return tv::Vec3(p.x, ground ? ground->point.y + 1.6f : 3.0f, p.z);
    };
    std::vector<std::pair<tv::Vec3, tv::Vec3>> rays;
    for (int i = 0; i < 2000; ++i) {
        const float a = angle(rng);
        rays.emplace_back(eye(), glm::normalize(tv::Vec3(std::sin(a), pitch(rng), std::cos(a))));
    }
    f.strikeUs = MedianUs(2000, [&](int i) {
        w.scene().System<tv::PhysicsWorld>().Raycast(rays[i].first, rays[i].second, 5.0f, bench::L::kStrikeMask);
    });
    f.buildUs = MedianUs(2000, [&](int i) {
        w.scene().System<tv::PhysicsWorld>().Raycast(rays[i].first, rays[i].second, 5.0f, bench::L::kBuildMask);
    });
    f.placeUs = MedianUs(2000, [&](int i) {
        const tv::Vec3 from(rays[i].first.x, 20.0f, rays[i].first.z);
        w.scene().System<tv::PhysicsWorld>().Raycast(from, {0, -1, 0}, 60.0f, bench::L::kPlacementMask);
    });
}

// One frame: the game's frame and sound, then the swap. Returns wall ms of the whole frame;
// `cpuMs` is the part outside GL calls.
double RunOne(bench::StressWorld& w, tv::SdlFrontEnd* window, int frame, double& cpuMs) {
    bench::Walk(w, frame);
    bench::LookAround(w, frame);
    tv::GlCounters::driverSeconds = 0.0;
    const auto t0 = Clock::now();
    w.engine->RunFrame(1.0f / 60.0f);
    if (window) tv::SdlAudio::Update(w.engine->scene());
    const auto t1 = Clock::now();
    cpuMs = Ms(t1 - t0) - tv::GlCounters::driverSeconds * 1000.0;
    if (window) SDL_GL_SwapWindow(window->window());
    else if (kPaced) std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
    return Ms(Clock::now() - t0);
}

// A checksum of every body's pose, bit for bit (TV_BENCH_POSES=1 prints it after the measured
// frames), to tell whether two builds step the stress world alike.
unsigned long long PoseChecksum(tv::Scene& scene) {
    unsigned long long h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    };
    for (const tv::RigidBody* rb : scene.FindAll<tv::RigidBody>()) {
        const tv::Vec3 p = rb->object().transform().position();
        const tv::Quat q = rb->object().transform().rotation();
        mix(&p, sizeof p);
        mix(&q, sizeof q);
    }
    return h;
}

Figures Measure(int blocks, tv::SdlFrontEnd* window, double& spawnUs) {
    Figures f;
    tv::Engine engine;
    const std::string dir = (std::filesystem::temp_directory_path() / "thornvale_bench_stress").string();
    std::filesystem::remove_all(dir);
    engine.dataDir = dir;
    if (window) {
        window->Begin(engine);
        window->drawer().overlayShown = false;
    }
    bench::StressWorld w;
    if (!bench::BuildStressWorld(engine, w, blocks)) {
        std::printf("stress world: %s\n", w.error.c_str());
        if (window) window->End(engine);
        return f;
    }
    spawnUs = w.spawnMicrosPerBlock;
    int frame = 0;
    double cpu = 0;
    // The first second after the world is filled: the worst frame, the first one apart.
    for (int i = 0; i < kWarmFrames; ++i, ++frame) {
        const double ms = RunOne(w, window, frame, cpu);
        if (std::getenv("TV_BENCH_FRAMES"))
            std::printf("frame %d: %.1f ms (game outside GL %.1f ms, physics %.1f ms, drawing %.1f ms, GL %.1f ms, %d chunks rebuilt)\n",
                        i + 1, ms, cpu, engine.scene()->lastPhysicsSeconds() * 1000.0,
                        window ? window->drawer().stats().drawMs : 0.0, window ? window->drawer().stats().driverMs : 0.0,
                        window ? window->drawer().stats().chunksRebuilt : 0);
        if (i == 0) f.firstFrame = ms;
        else if (i < 60) f.worstFirstSecond = std::max(f.worstFirstSecond, ms);
    }
    std::vector<double> cpus;
    double wall = 0, physics = 0, calls = 0, indices = 0;
    const int measured = MeasuredFrames();
    for (int i = 0; i < measured; ++i, ++frame) {
        wall += RunOne(w, window, frame, cpu);
        cpus.push_back(cpu);
        physics += engine.scene()->lastPhysicsSeconds() * 1000.0;
        if (window) {
            f.drawCpu += (window->drawer().stats().drawMs - window->drawer().stats().driverMs) / measured;
            calls += window->drawer().stats().drawCalls;
            indices += static_cast<double>(window->drawer().stats().indices);
        }
    }
    if (std::getenv("TV_BENCH_POSES")) std::printf("poses after %d frames at %d blocks: %016llx\n", frame, blocks, PoseChecksum(w.scene()));
    MeasureRays(w, f);
    std::sort(cpus.begin(), cpus.end());
    f.cpuMean = std::accumulate(cpus.begin(), cpus.end(), 0.0) / cpus.size();
    f.cpuP99 = cpus[std::min(cpus.size() - 1, static_cast<size_t>(cpus.size() * 0.99))];
    f.physicsMean = physics / measured;
    f.fps = 1000.0 * measured / wall;
    f.drawCalls = calls / measured;
    f.indices = indices / measured;
    if (window) window->End(engine);
    engine.SetScene(nullptr);
    return f;
}

const char* Mark(bool met) { return met ? "met" : "NOT MET"; }

}  // namespace

// Sizes to run may be given on the command line (block counts); all of them by default.
int main(int argc, char** argv) {
    // A sound device that mixes without a sound card, so the mixer's work is counted too.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::unique_ptr<tv::SdlFrontEnd> window = bench::OpenBenchWindow();
    std::printf("stress world, %s, 1280x720\n", window ? "windowed (GL figures)" : kPaced ? "headless, paced at 60 frames a second (CPU figures only)" : "headless (no display: CPU figures only)");
    std::printf("%7s | %9s %11s | %9s %9s | %8s %8s | %6s | %8s | %9s\n", "blocks", "drawcalls", "indices", "cpu mean",
                "cpu p99", "physics", "drawing", "fps", "spawn us", "worst 2-60");
    std::vector<int> sizes = {0, 1000, 5000, 20000, 50000};
    if (argc > 1) sizes.clear();
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    bool allMet = true;
    std::vector<std::string> notes;
    for (int blocks : sizes) {
        double spawnUs = 0;
        const Figures f = Measure(blocks, window.get(), spawnUs);
        std::printf("%7d | %9.0f %11.0f | %7.2fms %7.2fms | %6.2fms %6.2fms | %6.1f | %8.1f | %7.1fms\n", blocks,
                    f.drawCalls, f.indices, f.cpuMean, f.cpuP99, f.physicsMean, f.drawCpu, f.fps, spawnUs,
                    f.worstFirstSecond);
        char line[256];
        const bool calls = !window || f.drawCalls <= 60;
        std::snprintf(line, sizeof line, "  %d blocks: draw calls %.0f (goal <= 60) %s", blocks, f.drawCalls, Mark(calls));
        notes.push_back(line);
        allMet = allMet && calls;
        // The goals are set for 5k blocks (0.8 ms) and 50k (1.6 ms). Smaller worlds are held to
        // the 5k one; a world between the two to the 50k one, as the cost may not grow faster
        // than that on the way there.
        const double meanGoal = blocks > 5000 ? 1.6 : 0.8;
        const bool mean = f.cpuMean <= meanGoal;
        std::snprintf(line, sizeof line, "  %d blocks: cpu mean %.2f ms (goal <= %.1f ms) %s", blocks, f.cpuMean, meanGoal,
                      Mark(mean));
        notes.push_back(line);
        allMet = allMet && mean;
        std::snprintf(line, sizeof line, "  %d blocks: rays (median) strike %.2f us (goal <= 2 us at 50k) %s, build %.2f us, creature placement %.2f us",
                      blocks, f.strikeUs, Mark(f.strikeUs <= 2.0), f.buildUs, f.placeUs);
        notes.push_back(line);
        if (blocks == 50000) allMet = allMet && f.strikeUs <= 2.0;
        if (blocks == 5000) {
            const bool p99 = f.cpuP99 <= 1.6;
            std::snprintf(line, sizeof line, "  %d blocks: cpu p99 %.2f ms (goal <= 1.6 ms) %s", blocks, f.cpuP99, Mark(p99));
            notes.push_back(line);
            allMet = allMet && p99;
        }
    }
    std::printf("goals:\n");
    for (const auto& n : notes) std::printf("%s\n", n.c_str());
    std::printf("all frame goals %s\n", allMet ? "met" : "NOT met");
    return 0;
}
