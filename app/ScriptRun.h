#pragma once
// Runs a console script (a file, or "-" for standard input) against the engine.
#include <string>

namespace tv {
class Engine;
}

namespace Thornvale {

// Headless: every frame runs at the console's frame time. Returns the exit code (0, 3 when a
// command failed, 1 when the script cannot be read).
int RunScriptHeadless(tv::Engine& engine, const std::string& scriptPath);

}  // namespace Thornvale
