// The console's command line against a live game scene: the input is console lines, run in
// the small game scene. One scene serves many inputs, as one session serves many commands (see
// KeepGameScene). Each input may run at most 8 frames and half a second of game time, so a long
// `frames` or `seconds` ends early instead of stalling. Lines that change the scene are skipped.
#include <sstream>
#include <string>

#include "FuzzHost.h"
#include "app/Console.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace tvfuzz {

int ConsoleLines(const uint8_t* data, size_t size) {
    tv::Engine& engine = TheEngine();
    KeepGameScene();
    // Enough frames for a command's effect to show, not so many that one input stalls the run.
    float budget = 0.5f;
    int frames = 8;
    Thornvale::Console::Host host;
    host.runFrame = [&](float dt) {
        if (dt > budget || frames == 0) {
            engine.quitRequested = true;
            return;
        }
        budget -= dt;
        --frames;
        engine.RunFrame(dt);
    };
    // Lines that load another scene leave the game scene this target is about, and loading the
    // full island costs a hundred inputs' time; they are left out.
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "scene" || first == "start") continue;
        kept += line;
        kept += '\n';
    }
    Thornvale::Console console(engine, host);
    std::istringstream lines(kept);
    std::ostringstream replies;
    console.Run(lines, replies);
    engine.quitRequested = false;
    return 0;
}

}  // namespace tvfuzz
