// A long run of the kill-during-save check: a child process saves the game in a loop, every
// record carrying the same counter, and is killed at a random moment; the store it leaves is
// then read back. Prints how many rounds ran, how many left a new save, and how many left a
// torn or unreadable one (which must stay 0).
#include <benchmark/benchmark.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "game/MemoryManager.h"
#include "game/RecordJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/AssetFiles.h"
#include "platform/scene/ObjectBuilder.h"
#include "platform/scene/ObjectDescReader.h"
#include "platform/store/Prefs.h"
#include "player/Inventory.h"
#include "player/Player.h"
#include "game/GameManager.h"
#include "world/WorldManager.h"

namespace {

bool BuildGame(tv::Engine& engine) {
    const std::string file = "test/game/lifecycle.json";
    nlohmann::json j;
    std::string error;
    if (!tv::AssetFiles::ReadJson(file, j, error)) return false;
    tv::ObjectDescReader reader(file);
    std::vector<tv::ObjectDesc> roots;
    if (!reader.ReadObjectList(j["objects"], roots)) return false;
    engine.SetScene(std::make_unique<tv::Scene>("game"));
    return tv::ObjectBuilder::BuildRoots(*engine.scene(), roots, file, error);
}

[[noreturn]] void SaveForever(int base) {
    Thornvale::Player* player = Thornvale::GameManager::Instance()->player.Get();
    for (int i = base;; ++i) {
        Thornvale::PlayerData pd = player->GetData();
        pd.health = i;
        player->SetData(pd);
        Thornvale::InventoryData inv;
        inv._itemCells = {{0, i}};
        Thornvale::Inventory::Instance()->SetData(inv);
        Thornvale::WorldManager::Instance()->SetTime(i % 24);
        Thornvale::MemoryManager::Save();
    }
}

// 1: a whole save of this round; 0: the previous save, whole; -1: torn or unreadable.
int Check(const std::string& dir, int base) {
    tv::Prefs store(dir);
    if (!store.HasKey("wasSaved")) return 0;
    std::string error;
    auto p = Thornvale::PlayerDataFromJson(store.GetString("0"), error);
    auto inv = Thornvale::InventoryDataFromJson(store.GetString("1"), error);
    auto w = Thornvale::WorldDataFromJson(store.GetString("2"), error);
    if (store.GetInt("jc") != 3 || !p || !inv || !w || inv->_itemCells.size() != 1) return -1;
    const int counter = p->health;
    if (inv->_itemCells[0].count != counter || w->hour != counter % 24) return -1;
    return counter >= base ? 1 : 0;
}

void BM_KillDuringSave(benchmark::State& state) {
    tv::Log::SetEcho(false);
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("tv-savekill-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    tv::Time::Reset();
    tv::Engine engine;
    engine.dataDir = dir;
    if (!BuildGame(engine)) {
        state.SkipWithError("the lifecycle test scene did not build");
        return;
    }
    std::mt19937 rng(2024);
    int64_t rounds = 0, fresh = 0, torn = 0;
    for (auto _ : state) {
        tv::Prefs::CloseShared();
        const int base = static_cast<int>(rounds) * 100000;
        const pid_t child = fork();
        if (child == 0) SaveForever(base);
        usleep(std::uniform_int_distribution<int>(500, 30000)(rng));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const int result = Check(dir, base);
        fresh += result == 1;
        torn += result < 0;
        ++rounds;
    }
    state.counters["rounds"] = static_cast<double>(rounds);
    state.counters["new_saves"] = static_cast<double>(fresh);
    state.counters["torn_saves"] = static_cast<double>(torn);
    engine.SetScene(nullptr);
    tv::Prefs::CloseShared();
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_KillDuringSave)->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
