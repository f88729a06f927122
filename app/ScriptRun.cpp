#include "app/ScriptRun.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/Console.h"
#include "app/SessionRecorder.h"
#include "platform/core/Engine.h"
#include "platform/render/Screenshot.h"
#include "platform/sdl/SdlFrontEnd.h"

namespace Thornvale {

namespace {

bool OpenScript(const std::string& scriptPath, std::ifstream& file) {
    if (scriptPath == "-") return true;
    // A directory opens as a stream that reads nothing, which would pass for an empty script.
    std::error_code ec;
    if (std::filesystem::is_directory(scriptPath, ec)) {
        std::fprintf(stderr, "thornvale: cannot read the script \"%s\": it is a directory\n", scriptPath.c_str());
        return false;
    }
    file.open(scriptPath);
    if (!file) std::fprintf(stderr, "thornvale: cannot read the script \"%s\"\n", scriptPath.c_str());
    return static_cast<bool>(file);
}

}  // namespace

int RunScriptHeadless(tv::Engine& engine, const std::string& scriptPath) {
    std::ifstream file;
    if (!OpenScript(scriptPath, file)) return 1;
    // Replies own standard output; log lines stay on standard error and in the dumps. The first
    // dump carries every line since the start, the warnings of the scene's load among them.
    Console console(engine, {[&engine](float dt) { engine.RunFrame(dt); }, nullptr});
    return console.Run(scriptPath == "-" ? std::cin : file, std::cout);
}

int RunScriptWindowed(tv::Engine& engine, const std::string& scriptPath, const tv::FrontEndOptions& window,
                      SessionRecorder* recorder) {
    std::ifstream file;
    if (!OpenScript(scriptPath, file)) return 1;
    tv::SdlFrontEnd frontEnd;
    if (recorder) recorder->Attach(frontEnd);
    tv::FrontEndOptions options = window;
    // The script decides when to stop and what to photograph.
    options.screenshotPath.clear();
    options.screenshotFrame = 0;
    options.maxFrames = 0;
    if (!frontEnd.Open(options)) return 1;
    frontEnd.Begin(engine);
    Console::Host host;
    host.runFrame = [&](float dt) {
        if (!frontEnd.Step(engine, dt)) engine.quitRequested = true;
    };
    host.screenshot = [&](const std::string& path, std::string& error) {
        if (!tv::Screenshot::Request(path)) {
            error = "no frame is being drawn";
            return false;
        }
        frontEnd.Step(engine, 0.0f);
        return true;
    };
    Console console(engine, host);
    const int code = console.Run(scriptPath == "-" ? std::cin : file, std::cout);
    const bool recorded = !recorder || recorder->Finish(engine);
    // Leaving saves, as closing the window does.
    engine.SendAppPause(true);
    frontEnd.End(engine);
    return recorded ? code : 1;
}

int RunRecordedPlay(tv::Engine& engine, const tv::FrontEndOptions& window, SessionRecorder& recorder) {
    tv::SdlFrontEnd frontEnd;
    recorder.Attach(frontEnd);
    if (!frontEnd.Open(window)) return 1;
    const int code = frontEnd.Run(engine);
    return recorder.Finish(engine) ? code : 1;
}

}  // namespace Thornvale
