// thornvale: reads the command line, makes the engine, runs the frames, shuts down.
#include <cstdio>
#include <memory>

#include "app/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"

int main(int argc, char** argv) {
    // Command line: --help, --version and bad flags end here.
    tv::AppOptions options;
    if (auto exitCode = tv::HandleCommandLine(argc, argv, options)) return *exitCode;

    // Services.
    if (options.seed) tv::Random::Seed(*options.seed);
    tv::Engine engine;
    engine.dataDir = options.dataDir;
    engine.headless = options.headless;

    // First scene. FIXME: load options.scene from assets once the scene loader is wired here.
    engine.SetScene(std::make_unique<tv::Scene>(options.scene));

    // Front end. FIXME: open the window (options.windowWidth x options.windowHeight) and take
    // options.screenshot when not headless; until then every run is headless.
    if (!options.headless) {
        std::fputs("thornvale: no window front end yet; running headless\n", stderr);
        engine.headless = true;
    }

    // Main loop: fixed frame time, so a run repeats.
    for (int frame = 0; frame < options.frames && !engine.quitRequested; ++frame) engine.RunFrame(options.dt);

    // Shut down: the scene goes with the engine.
    return 0;
}
