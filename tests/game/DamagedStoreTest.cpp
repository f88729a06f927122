// Saves that cannot be restored as they are: texts that are not UTF-8, values of other kinds,
// records without their marker, positions outside the world, and a disk too full for the copy.
// Each keeps what the store held, byte for byte, warns once and starts a new game.
#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>

#include "tests/game/DamagedStoreFixture.h"

namespace savetest {
namespace {

using Thornvale::MemoryManager;

class DamagedStore : public DamagedStoreFixture {};

TEST_F(DamagedStore, ATextThatIsNotUtf8IsCopiedByteForByte) {
    const struct {
        const char* key;
        std::string text;
        const char* fault;
    } cases[] = {
        {"0", "\xff", "player record (key \"0\") does not read"},
        {"1", GoodText(1).substr(0, 5) + "\xc0\x80" + GoodText(1).substr(5), "inventory record (key \"1\") does not read"},
        {"2", std::string("{\"hour\":1,\"storedObjects\":[]}") + "\xed\xa0\x80", "world record (key \"2\") does not read"},
        {"wasSaved", "wasSaved\xfe", "the marker \"wasSaved\" holds another text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        GoodSaveWith(c.key, Raw::Text(c.text));
        tv::LogCapture log;
        ASSERT_TRUE(EnterGame());
        ExpectNewGameAndAWholeCopy(log, c.fault);
        ExpectPlayableAndSaveable();
    }
}

TEST_F(DamagedStore, ValuesOfOtherKindsAreCopiedAsTheyAre) {
    const struct {
        const char* key;
        Raw value;
        const char* fault;
    } cases[] = {
        {"jc", Raw::Int(int64_t{1} << 40), "\"jc\" is 1099511627776, past the int range"},
        {"jc", Raw::Int(-(int64_t{1} << 62)), "\"jc\" is -4611686018427387904, below 3"},
        {"jc", Raw::Real(3.0), "\"jc\" is not an integer"},
        {"jc", Raw::Text("3"), "\"jc\" is not an integer"},
        {"0", Raw::Real(2.5), "player record (key \"0\") is not a text"},
        {"2", Raw::Blob(std::string("{\"hour\":\0\xff}", 11)), "world record (key \"2\") is not a text"},
        {"1", Raw::Int(7), "inventory record (key \"1\") is not a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        GoodSaveWith(c.key, c.value);
        tv::LogCapture log;
        ASSERT_TRUE(EnterGame());
        ExpectNewGameAndAWholeCopy(log, c.fault);
    }
}

// With the records whole but the marker wrong, the next save would overwrite them unseen.
TEST_F(DamagedStore, RecordsWithAWrongMarkerAreKeptAside) {
    const struct {
        const char* what;
        std::optional<Raw> marker;
        const char* fault;
    } cases[] = {
        {"absent", std::nullopt, "the marker \"wasSaved\" is missing"},
        {"the integer 1", Raw::Int(1), "the marker \"wasSaved\" is not a text"},
        {"another text", Raw::Text("saved"), "the marker \"wasSaved\" holds another text"},
        {"a real", Raw::Real(1.0), "the marker \"wasSaved\" is not a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GoodSaveWith("wasSaved", c.marker);
        tv::LogCapture log;
        ASSERT_TRUE(EnterGame());
        ExpectNewGameAndAWholeCopy(log, c.fault);
        EXPECT_EQ(Get("0"), Raw::Text(GoodText(0))) << "the records are still in the store";
        ExpectPlayableAndSaveable();
    }
    // A store with nothing of a save in it is simply a first start.
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    Put("unrelated", Raw::Int(1));
    tv::LogCapture log;
    ASSERT_TRUE(EnterGame());
    ExpectNewGame();
    EXPECT_TRUE(log.Warnings().empty());
    EXPECT_TRUE(DamagedCopies().empty());
}

// Physics breaks on bodies near the float limit, at every start if a save holds one.
TEST_F(DamagedStore, PositionsOutsideTheWorldMakeTheSaveDamaged) {
    std::string world = GoodText(2);
    const size_t pos = world.find("\"pos\":{\"x\":");
    ASSERT_NE(pos, std::string::npos) << world << " has no stored object";
    const struct {
        const char* key;
        std::string text;
        const char* fault;
    } cases[] = {
        {"0", R"({"position":{"x":0.0,"y":1.8e38,"z":0.0},"rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},"health":100,"sat":100,"toolId":199,"armorId":299})",
         "player record (key \"0\"): member \"position\" is outside the world"},
        {"0", R"({"position":{"x":-100000.5,"y":1.0,"z":0.0},"rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},"health":100,"sat":100,"toolId":199,"armorId":299})",
         "player record (key \"0\"): member \"position\" is outside the world"},
        {"2", world.substr(0, pos) + "\"pos\":{\"x\":3e38,\"y\":3e38,\"z\":3e38}" + world.substr(world.find('}', pos) + 1),
         "member \"storedObjects[0].pos\" is outside the world"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GoodSaveWith(c.key, Raw::Text(c.text));
        tv::LogCapture log;
        ASSERT_TRUE(EnterGame());
        ExpectNewGameAndAWholeCopy(log, c.fault);
        ExpectPlayableAndSaveable();
    }
}

// A disk with no room for the copy: the copy that could not be finished is removed, so no empty
// file passes for a kept save, and the warning says nothing was copied.
TEST_F(DamagedStore, ACopyThatCannotBeWrittenLeavesNoFileBehind) {
    WriteGoodSave();
    Put("jc", std::nullopt);
    tv::Prefs::CloseShared();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Files may not grow at all from here on, as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
        tv::LogCapture log;
        if (!EnterGame()) _exit(10);
        if (!DamagedCopies().empty()) _exit(11);
        if (log.Warnings().size() != 1) _exit(12);
        if (log.Warnings()[0].find("could not be copied aside") == std::string::npos) _exit(13);
        if (Count("Map") != 1) _exit(14);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no game, 11: a copy was left, 12: not one warning, 13: wrong warning, 14: no map";
    EXPECT_TRUE(DamagedCopies().empty());
}

}  // namespace
}  // namespace savetest
