#pragma once
// What the fuzzing entry points share: one quiet engine per process, a scratch directory of its
// own for saves and files, and the small game scene of the lifecycle suites, built from
// descriptions read once so that building it again costs only the build.
//
// Each entry point takes one input and returns 0; anything else it finds (a crash, a leak, a
// sanitizer report) ends the process, which is how the fuzzer and the regression test see it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tv {
class Engine;
}

namespace tvfuzz {

// The engine of the process: headless, its log silent, its data directory the scratch one.
tv::Engine& TheEngine();
// A directory of this process alone under the system's temporary directory.
const std::string& ScratchDir();
// Removes everything inside `dir`, keeping the directory.
void EmptyDirectory(const std::string& dir);
// Replaces the running scene with a fresh small game scene; its managers register anew, and the
// game manager restores the store or starts a new game, as on entering the game scene.
bool EnterGameScene();
// The small game scene kept from one input to the next, built anew every 1000 inputs or when a
// command has left it: building costs far more than what most inputs do.
void KeepGameScene();
// What the game manager does with the store on entering the game scene, done on the kept scene:
// restore a whole save, or set a damaged one aside. The stored objects a restore makes are
// taken out again afterwards, and every 50 inputs a frame runs over what the input left.
void RestoreIntoKeptScene();
// Runs `count` frames of 1/50 s.
void RunFrames(int count);

// The entry points, one per target.
int SaveLoad(const uint8_t* data, size_t size);
int StoreFile(const uint8_t* data, size_t size);
int AssetFile(const uint8_t* data, size_t size);
int ConsoleLines(const uint8_t* data, size_t size);

}  // namespace tvfuzz
