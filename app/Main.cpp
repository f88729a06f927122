// thornvale: reads the command line, makes the engine, runs the frames, shuts down.
#include <cstdio>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/ScriptRun.h"
#include "app/SessionRecorder.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneLoader.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/store/Settings.h"

int main(int argc, char** argv) {
    // Command line: --help, --version and bad flags end here.
    tv::AppOptions options;
    if (auto exitCode = tv::HandleCommandLine(argc, argv, options)) return *exitCode;

    // Services.
    const uint64_t seed = options.seed.value_or(tv::Random::kDefaultSeed);
    tv::Random::Seed(seed);
    tv::Engine engine;
    engine.dataDir = options.dataDir;
    engine.headless = options.headless;
    // The player's settings, read and applied before anything is shown or heard.
    tv::Settings::Shared();

    // First scene, through the same loader as every later switch; a bad file ends the run.
    std::string sceneError;
    if (!tv::SceneLoader::StartIn(engine, options.scene, sceneError)) {
        std::fprintf(stderr, "thornvale: cannot load scene \"%s\": %s\n", options.scene.c_str(), sceneError.c_str());
        return 1;
    }

    // Automation: a script of console commands drives the frames instead of the clock.
    if (!options.script.empty() && options.headless) return Thornvale::RunScriptHeadless(engine, options.script);

    // Front end: unless headless, the window owns the loop from here on, in real time.
    if (!options.headless) {
        tv::FrontEndOptions window;
        window.width = options.windowWidth;
        window.height = options.windowHeight;
        window.screenshotPath = options.screenshot;
        window.screenshotFrame = options.screenshot.empty() ? 0 : options.frames;
        window.maxFrames = options.framesGiven ? options.frames : 0;
        std::unique_ptr<Thornvale::SessionRecorder> recorder;
        if (!options.record.empty()) {
            recorder = std::make_unique<Thornvale::SessionRecorder>();
            std::string error;
            if (!recorder->Open(options.record, options.scene, seed, error)) {
                std::fprintf(stderr, "thornvale: %s\n", error.c_str());
                return 1;
            }
        }
        if (!options.script.empty()) return Thornvale::RunScriptWindowed(engine, options.script, window, recorder.get());
        if (recorder) return Thornvale::RunRecordedPlay(engine, window, *recorder);
        return tv::SdlFrontEnd::Run(engine, window);
    }

    // Main loop: fixed frame time, so a run repeats.
    for (int frame = 0; frame < options.frames && !engine.quitRequested; ++frame) engine.RunFrame(options.dt);

    // Shut down: the scene goes with the engine.
    return 0;
}
