#pragma once
// Runs a console script (a file, or "-" for standard input) against the engine.
#include <string>

namespace tv {
class Engine;
struct FrontEndOptions;
}

namespace Thornvale {

// Headless: every frame runs at the console's frame time. Returns the exit code (0, 3 when a
// command failed, 1 when the script cannot be read).
int RunScriptHeadless(tv::Engine& engine, const std::string& scriptPath);

class SessionRecorder;

// In a window: the same commands, with frames drawn and `screenshot` available. With a
// recorder, the session's inputs and frames are recorded as they happen.
int RunScriptWindowed(tv::Engine& engine, const std::string& scriptPath, const tv::FrontEndOptions& window,
                      SessionRecorder* recorder = nullptr);

// A windowed session played by hand, recorded until the window closes.
int RunRecordedPlay(tv::Engine& engine, const tv::FrontEndOptions& window, SessionRecorder& recorder);

}  // namespace Thornvale
