// The walls between code folders, checked on the real tree and on small made-up trees that
// break them.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "walls/IncludeGraph.h"

namespace tvtest {
namespace {

namespace fs = std::filesystem;

std::string Listed(const std::vector<IncludeGraph::Include>& includes) {
    std::string out;
    for (const auto& i : includes) out += i.file + " includes " + i.header + "\n";
    return out;
}

TEST(IncludeWallsTest, TheEngineIncludesNoGameHeader) {
    const IncludeGraph graph(TV_SOURCE_DIR);
    ASSERT_TRUE(graph.folders().count("platform"));
    ASSERT_TRUE(graph.folders().count("game"));
    EXPECT_EQ(Listed(graph.IncludesFrom("platform")), "");
}

TEST(IncludeWallsTest, FolderArrowsRunOneWay) {
    IncludeGraph graph(TV_SOURCE_DIR);
    // FIXME: ui/ holds the HUD that player/ and crafting/ code refreshes, and also the screens
    // that reach into them (the HUD opens the craft screen and places builds, the inventory
    // screen equips). Those reaches back are known loops, left out here until the screens call
    // the game through handler bindings; any other loop fails.
    graph.Ignore("ui", "crafting");
    graph.Ignore("ui", "player");
    EXPECT_EQ(graph.FindCycle(), "");
}

// A throwaway tree of a few files, removed with the fixture.
class IncludeWallsFixture : public ::testing::Test {
protected:
    IncludeWallsFixture() : root_(fs::temp_directory_path() / ("tv-walls-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
    }
    ~IncludeWallsFixture() override { fs::remove_all(root_); }
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }
    fs::path root_;
};

TEST_F(IncludeWallsFixture, FindsAnEngineFileThatIncludesAGameHeader) {
    Write("platform/core/A.h", "#pragma once\n#include \"platform/core/B.h\"\n#include <vector>\n");
    Write("platform/core/B.h", "#pragma once\n");
    Write("platform/core/A.cpp", "#include \"platform/core/A.h\"\n\n  #  include \"game/Thing.h\"\n");
    Write("game/Thing.h", "#pragma once\n#include \"platform/core/A.h\"\n");
    // Neither tests nor data count as code.
    Write("tests/core/ATest.cpp", "#include \"game/Thing.h\"\n");
    const IncludeGraph graph(root_);
    EXPECT_EQ(Listed(graph.IncludesFrom("platform")), "platform/core/A.cpp:3 includes game/Thing.h\n");
    EXPECT_FALSE(graph.folders().count("tests"));
}

TEST_F(IncludeWallsFixture, NamesEachStepOfAFolderLoop) {
    Write("common/Small.h", "#pragma once\n");
    Write("world/Clock.h", "#include \"common/Small.h\"\n#include \"creatures/Mob.h\"\n");
    Write("creatures/Mob.h", "#include \"common/Small.h\"\n");
    EXPECT_EQ(IncludeGraph(root_).FindCycle(), "");
    Write("creatures/Mob.cpp", "#include \"creatures/Mob.h\"\n#include \"world/Clock.h\"\n");
    EXPECT_EQ(IncludeGraph(root_).FindCycle(),
              "creatures -> world (creatures/Mob.cpp:2 includes world/Clock.h)\n"
              "world -> creatures (world/Clock.h:2 includes creatures/Mob.h)\n");
}

}  // namespace
}  // namespace tvtest
