/*
 * Holds the state that fuzz inputs share within a process: the engine, the scratch directory and
 * the parsed scene descriptions, each made on first use and then kept. EnterGameScene builds a new
 * scene from those descriptions, KeepGameScene calls it only when the kept scene cannot be reused,
 * and RestoreIntoKeptScene runs a load on top of that and clears up after it.
 */
#include "FuzzHost.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/scene/AssetFiles.h"
#include "platform/scene/ObjectBuilder.h"
#include "platform/scene/ObjectDescReader.h"
#include "platform/store/Prefs.h"
#include "game/MemoryManager.h"
#include "world/StoredObject.h"
#include "world/WorldManager.h"

namespace tvfuzz {

namespace {
constexpr const char* kGameFile = "test/game/lifecycle.json";

const std::vector<tv::ObjectDesc>& GameRoots() {
    static const std::vector<tv::ObjectDesc> roots = [] {
        std::vector<tv::ObjectDesc> out;
        nlohmann::json j;
        std::string error;
        tv::ObjectDescReader reader(kGameFile);
        // Either step may fail, and the message prints both error strings. Aborting stops a run
        // that would otherwise go on without its scene.
        if (!tv::AssetFiles::ReadJson(kGameFile, j, error) || !reader.ReadObjectList(j["objects"], out)) {
            std::fprintf(stderr, "fuzz: cannot read %s: %s%s\n", kGameFile, error.c_str(), reader.error().c_str());
            std::abort();
        }
        return out;
    }();
    return roots;
}
}  // namespace

const std::string& ScratchDir() {
    static const std::string dir = [] {
        const auto path = std::filesystem::temp_directory_path() / ("thornvale-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return dir;
}

void EmptyDirectory(const std::string& dir) {
    std::error_code ec;
    // With the error code, a directory that cannot be opened yields no entries instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(entry.path(), ec);
}

tv::Engine& TheEngine() {
    static tv::Engine* engine = [] {
        tv::Log::SetEcho(false);
        auto* e = new tv::Engine();
        // This first call creates the path string before the exit handler below is registered.
        // Exit runs these in reverse order, so the string still exists when the handler reads it.
        e->dataDir = ScratchDir() + "/data";
        std::filesystem::create_directories(e->dataDir);
        // The scratch directory goes with the process.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchDir(), ec);
        });
        return e;
    }();
    return *engine;
}

bool EnterGameScene() {
    tv::Engine& engine = TheEngine();
    // The old scene goes before the new one is built, because a manager such as MobManager does
    // not replace an instance already registered.
    engine.SetScene(nullptr);
    tv::Time::Reset();
    engine.quitRequested = false;
    engine.SetScene(std::make_unique<tv::Scene>("game"));
    std::string error;
    return tv::ObjectBuilder::BuildRoots(*engine.scene(), GameRoots(), kGameFile, error);
}

void KeepGameScene() {
    tv::Engine& engine = TheEngine();
    static int inputs = 0;
    // The scene built here, not just any scene named "game": a `scene game` loads the full island.
    static const tv::Scene* kept = nullptr;
    // The counter moves only when the first two tests find the kept scene in place, so it counts
    // reuses. The kept pointer is only compared, never followed.
    if (!engine.scene() || engine.scene() != kept || ++inputs % 1000 == 0) {
        EnterGameScene();
        kept = engine.scene();
        RunFrames(1);
    }
}

void RestoreIntoKeptScene() {
    KeepGameScene();
    Thornvale::WorldManager* world = Thornvale::WorldManager::Instance();
    // Marks where the list ended before the load: with 4 entries before and 6 after, the objects
    // at indexes 4 and 5 are destroyed below.
    const size_t before = world ? world->storedObjectData.size() : 0;
    if (Thornvale::MemoryManager::WasSaved()) {
        Thornvale::MemoryManager::Load();
    } else {
        Thornvale::MemoryManager::KeepAsideUnmarkedSave();
    }
    if (world) {
        auto& stored = world->storedObjectData;
        for (size_t i = before; i < stored.size(); ++i) {
            if (stored[i]) TheEngine().scene()->Destroy(stored[i]->object());
        }
    }
    static int inputs = 0;
    if (++inputs % 50 == 0) RunFrames(1);
    // Emptied last, so that the next input does not find this one's save.
    EmptyDirectory(TheEngine().dataDir);
}

void RunFrames(int count) {
    for (int i = 0; i < count; ++i) TheEngine().RunFrame(0.02f);
}

}  // namespace tvfuzz
