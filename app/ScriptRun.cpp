#include "app/ScriptRun.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/Console.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Thornvale {

int RunScriptHeadless(tv::Engine& engine, const std::string& scriptPath) {
    std::ifstream file;
    if (scriptPath != "-") {
        file.open(scriptPath);
        if (!file) {
            std::fprintf(stderr, "thornvale: cannot read the script \"%s\"\n", scriptPath.c_str());
            return 1;
        }
    }
    // Replies own standard output; log lines stay on standard error and in the dumps.
    tv::Log::ClearRecent();
    Console console(engine, {[&engine](float dt) { engine.RunFrame(dt); }, nullptr});
    return console.Run(scriptPath == "-" ? std::cin : file, std::cout);
}

}  // namespace Thornvale
