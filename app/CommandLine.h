#pragma once
// The command line of thornvale: what a run asks for, parsed once in main().
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv {

struct AppOptions {
    // No window and no sound: run `frames` frames of `dt` seconds, then exit.
    bool headless = false;
    int frames = 60;
    float dt = 1.0f / 60.0f;
    // Seeds the random generator; unset leaves its fixed default seed.
    std::optional<uint64_t> seed;
    // The --data-dir value as given (empty when not given) and the directory it resolves to.
    std::string dataDirFlag;
    std::string dataDir;
    // The scene to start in.
    std::string scene = "menu";
    // Window size for the front end.
    int windowWidth = 1280;
    int windowHeight = 720;
    // A PNG to write after the frames (empty: none).
    std::string screenshot;
    // Commands to run: a file, or "-" for standard input (empty: none).
    std::string script;
    // Where to record the windowed session as a script that plays it again (empty: nowhere).
    std::string record;
    // Whether the flag was given, for the parts that care.
    bool framesGiven = false;
    bool windowGiven = false;
};

enum class CommandLineAction { Run, Help, Version, Error };

// Parses the arguments after the program name. On Error, `error` holds a one-line reason.
CommandLineAction ParseCommandLine(const std::vector<std::string>& args, AppOptions& options, std::string& error);

std::string UsageText();
std::string VersionText();

// Parses argv and deals with everything that ends the program at once: --help and --version
// print to standard output (exit 0), a bad flag prints its reason and the usage to standard
// error (exit 2). Returns the exit code in those cases, or nullopt when the game should run.
std::optional<int> HandleCommandLine(int argc, char** argv, AppOptions& options);

}  // namespace tv
