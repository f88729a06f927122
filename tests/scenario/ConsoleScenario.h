#pragma once
// The real menu and game scenes, headless, in a fresh data directory, driven through the
// automation console exactly as a bot or a bug report would drive them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Console.h"
#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/Prefs.h"

namespace scenariotest {

using Json = nlohmann::ordered_json;

class ConsoleScenario : public ::testing::Test {
protected:
    void SetUp() override {
        tv::Time::Reset();
        tv::Log::SetEcho(false);
        dataDir_ = (std::filesystem::temp_directory_path() /
                    ("thornvale-slice-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     std::to_string(reinterpret_cast<uintptr_t>(this))))
                       .string();
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        tv::Prefs::CloseShared();
        engine_.dataDir = dataDir_;
        // A fresh local advert service: its state would otherwise carry over from the last test.
        tv::AdServices::InstallLocal();
        // The same scattering every run, whichever tests ran before in this process.
        tv::Random::Seed(1);
        std::string error;
        ASSERT_TRUE(tv::SceneLoader::StartIn(engine_, "menu", error)) << error;
    }

    void TearDown() override {
        tv::Prefs::CloseShared();
        tv::Log::SetEcho(true);
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    // Runs one console line; a failed command fails the test with its reply.
    Json Run(const std::string& line) {
        Json reply = console_.Execute(line);
        EXPECT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
        return reply;
    }

    Json Dump() { return Run("dump"); }

    // From the menu into the game through the play button and the loading screen.
    void Play() {
        ASSERT_EQ(engine_.scene()->name(), "menu");
        Run("press Play");
        for (int i = 0; i < 600 && engine_.scene()->name() != "game"; ++i) Run("frames 1");
        ASSERT_EQ(engine_.scene()->name(), "game");
        Run("frames 2");
    }

    static int Held(const Json& inventory, int id) {
        int total = 0;
        for (const char* list : {"blocks", "tools", "items"}) {
            for (const Json& cell : inventory[list]) {
                if (cell[0].get<int>() == id) total += cell[1].get<int>();
            }
        }
        return total;
    }

    tv::Engine engine_;
    Thornvale::Console console_{engine_, {[this](float dt) { engine_.RunFrame(dt); }, nullptr}};
    std::string dataDir_;
};

}  // namespace scenariotest
