// The preferences store: values and kinds, writes held until Flush, persistence across
// processes, a process killed mid-flush, and damaged files moved aside.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/DataDir.h"
#include "platform/store/Prefs.h"

namespace fs = std::filesystem;

namespace {

// Every test has a directory of its own, named after the process id and the test, so test
// processes running side by side do not share a store. Forked children use the parent's dir, since
// the path is fixed before the fork.
class PrefsStore : public ::testing::Test {
protected:
    PrefsStore() {
        tv::Log::SetEcho(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = (fs::temp_directory_path() / ("tv-prefs-" + std::to_string(getpid()) + "-" + info->name())).string();
        // Clears what an earlier run may have left under the same name. The directory is not
        // created here, because the first test checks that Prefs makes it.
        fs::remove_all(dir);
    }
    ~PrefsStore() override {
        fs::remove_all(dir);
        tv::Log::SetEcho(true);
    }
    std::string File() const { return dir + "/" + tv::Prefs::kFileName; }

    // Runs `body` in a child process; its return value is the exit code.
    template <class F>
    int InChild(F body) {
        // Runs a body to its end and waits for it, so anything the child flushed is in the file
        // when this returns. The exit status carries only eight bits, so bodies must return 0 to
        // 255.
        const pid_t pid = fork();
        // _exit ends the child without the exit handlers and buffered output copied from the
        // parent, and without the fixture's destructor, which would delete the directory the
        // parent still needs.
        if (pid == 0) _exit(body());
        int status = 0;
        waitpid(pid, &status, 0);
        // -1 means the child was ended by a signal, and cannot be mistaken for an exit code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The SQLite type of a stored value, read straight from the file.
    std::string StoredType(const std::string& key) {
        sqlite3* db = nullptr;
        // This stays the answer when the file cannot be opened or has no such row.
        std::string type = "missing";
        if (sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "SELECT typeof(value) FROM prefs WHERE key = ?1", -1, &s, nullptr);
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            // The text belongs to the statement, so it is copied into type before the statement is
            // finalized.
            if (sqlite3_step(s) == SQLITE_ROW) type = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            sqlite3_finalize(s);
        }
        // SQLite may hand back a handle even when opening fails, so the close stands outside the
        // if. Closing a null handle does nothing.
        sqlite3_close(db);
        return type;
    }

    std::string dir;
};

TEST_F(PrefsStore, ValuesKindsAndDefaults) {
    tv::Prefs p(dir);
    ASSERT_TRUE(p.isOpen());
    EXPECT_TRUE(fs::is_directory(dir)) << "the data directory is made when missing";
    p.SetInt("jc", 3);
    p.SetString("wasSaved", "wasSaved");
    // A key pasted into an SQL statement would end its literal at the quote and drop the table.
    // Reading the pair back through a second store shows that both texts are kept as plain data.
    p.SetString("quote'; DROP TABLE prefs; --", "it's \"fine\"");
    p.SetString("empty", "");
    EXPECT_EQ(p.GetInt("jc"), 3);
    EXPECT_EQ(p.GetInt("missing", -4), -4);
    EXPECT_EQ(p.GetInt("wasSaved", 11), 11) << "a string read as an integer gives the default";
    // The kinds do not convert either way: an integer read as a string gives the default, not "3".
    EXPECT_EQ(p.GetString("jc", "none"), "none");
    EXPECT_TRUE(p.HasKey("empty"));
    EXPECT_FALSE(p.HasKey("nope"));
    // The smallest int is written as a subtraction because 2147483648 alone does not fit an int.
    p.SetInt("jc", -2147483647 - 1);
    ASSERT_TRUE(p.Flush());
    EXPECT_EQ(StoredType("jc"), "integer");
    EXPECT_EQ(StoredType("wasSaved"), "text");
    // A second store on the same file reads what was flushed, not what p holds in memory.
    tv::Prefs again(dir);
    EXPECT_EQ(again.GetInt("jc"), -2147483647 - 1);
    EXPECT_EQ(again.GetString("quote'; DROP TABLE prefs; --"), "it's \"fine\"");
    // A stored empty string is a value, so the default "x" must not replace it.
    EXPECT_EQ(again.GetString("empty", "x"), "");
}

TEST_F(PrefsStore, WritesWaitForFlushAndDeleteAllClears) {
    {
        tv::Prefs p(dir);
        p.SetInt("a", 1);
        p.SetString("b", "two");
        EXPECT_TRUE(p.HasPendingChanges());
        // Dropped without a flush: nothing reaches the file.
    }
    {
        tv::Prefs p(dir);
        EXPECT_FALSE(p.HasKey("a"));
        p.SetInt("a", 1);
        p.SetString("b", "two");
        ASSERT_TRUE(p.Flush());
        EXPECT_FALSE(p.HasPendingChanges());
        // The deletion shows in this store at once but has not reached the file, so the next block
        // must find a and b still there.
        p.DeleteAll();
        EXPECT_FALSE(p.HasKey("a"));
        p.SetInt("c", 3);
    }
    {
        tv::Prefs p(dir);
        EXPECT_EQ(p.GetInt("a"), 1) << "the delete-all was never flushed";
        // The order matters: c is set after the deletion and must survive it in the same flush.
        // Deleting b when DeleteAll has already removed it must do no harm.
        p.DeleteAll();
        p.SetInt("c", 3);
        p.DeleteKey("b");
        ASSERT_TRUE(p.Flush());
    }
    tv::Prefs p(dir);
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_FALSE(p.HasKey("b"));
    EXPECT_EQ(p.GetInt("c"), 3);
}

TEST_F(PrefsStore, PersistsAcrossProcesses) {
    // The child writes, the parent reads; then the parent writes and the child checks.
    ASSERT_EQ(InChild([&] {
                  tv::Prefs p(dir);
                  p.SetString("0", R"({"health":50})");
                  p.SetInt("jc", 3);
                  return p.Flush() ? 0 : 1;
              }),
              0);
    {
        tv::Prefs p(dir);
        EXPECT_EQ(p.GetString("0"), R"({"health":50})");
        EXPECT_EQ(p.GetInt("jc"), 3);
        p.SetInt("jc", 4);
        ASSERT_TRUE(p.Flush());
    }
    // The child hands its reading back as the exit code, which works because 4 fits in eight bits.
    EXPECT_EQ(InChild([&] { return tv::Prefs(dir).GetInt("jc"); }), 4);
}

TEST_F(PrefsStore, AKillDuringAFlushLeavesOldOrNewContentsWhole) {
    // All keys carry the same generation number, so a flush that was only partly applied would
    // show as keys that disagree. Many keys also make each flush longer and easier to hit with a
    // kill.
    constexpr int kKeys = 400;
    {
        tv::Prefs p(dir);
        // Generation 0 is flushed before any kill, so even a writer killed before its first commit
        // leaves a complete set to compare.
        for (int k = 0; k < kKeys; ++k) p.SetInt("k" + std::to_string(k), 0);
        ASSERT_TRUE(p.Flush());
    }
    int killedMidFlush = 0;
    for (int round = 0; round < 6; ++round) {
        // The child sends one byte through this pipe just before its first flush, so the delay
        // before the kill counts from there and not from the fork.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            // Rewrites every key with the next generation, flush after flush, until killed.
            close(ready[0]);
            tv::Prefs p(dir);
            // Carries on from whatever generation the last round left, so the numbers keep rising
            // across rounds.
            int generation = p.GetInt("k0");
            for (bool told = false;; told = true) {
                ++generation;
                for (int k = 0; k < kKeys; ++k) p.SetInt("k" + std::to_string(k), generation);
                // The note's length follows from the generation: 53 % 50 is 3, which gives 300
                // characters. It ties a second, text value to the same flush and makes the amount
                // written vary.
                p.SetString("note", std::string(static_cast<size_t>(generation % 50) * 100, 'x'));
                if (!told) {
                    const char c = 1;
                    if (write(ready[1], &c, 1) != 1) _exit(3);
                }
                // Any exit by the child itself, here or after a failed pipe write, makes the
                // parent's WIFSIGNALED check fail, so a broken writer cannot pass for a killed
                // one.
                if (!p.Flush()) _exit(2);
            }
        }
        // With the parent's copy of the write end closed, the read below returns 0 if the child
        // dies early instead of blocking forever.
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        // The six rounds wait 3, 10, 17, 24, 31 and 38 ms, so the kills land at different points
        // of the writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + round * 7));
        kill(pid, SIGKILL);
        // The journal has to be looked for before Prefs opens the file, since that open rolls it
        // back. The count is only recorded, not asserted, because timing decides it.
        if (fs::exists(File() + "-journal")) ++killedMidFlush;
        int status = 0;
        // Waiting for the child to be gone also means its file locks are released before the store
        // is opened again.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

        // The capture has to exist before the store, because the warnings of interest would come
        // while it opens.
        tv::LogCapture log;
        tv::Prefs p(dir);
        EXPECT_TRUE(log.Warnings().empty()) << "the store was not whole in round " << round;
        // Generations start at 0, so with -1 as the default a key missing from a stored generation
        // cannot pass for a match.
        const int generation = p.GetInt("k0", -1);
        for (int k = 1; k < kKeys; ++k) {
            ASSERT_EQ(p.GetInt("k" + std::to_string(k), -1), generation) << "key " << k << " in round " << round;
        }
        // The first fill writes no note, so its length is checked only once a later generation has
        // been committed.
        if (generation > 0) {
            EXPECT_EQ(p.GetString("note").size(), static_cast<size_t>(generation % 50) * 100);
        }
    }
    // Most kills land inside a transaction, leaving a journal for the next open to roll back.
    RecordProperty("killedMidFlush", killedMidFlush);
}

TEST_F(PrefsStore, DamagedFilesAreMovedAsideAndAFreshStoreBegins) {
    struct Case {
        const char* name;
        std::string contents;
    };
    // The torn header row gives its length of 16 because the literal contains a zero byte, where a
    // plain conversion would stop. It starts like a real database and continues with filler.
    const Case cases[] = {
        {"not a database", "this is not an SQLite file at all, just some text that got here"},
        {"torn header", std::string("SQLite format 3\0", 16) + std::string(4000, '\x7f')},
        {"foreign table", ""},  // filled below with a prefs table of another form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Empty contents mark the row that needs a real database: its prefs table opens normally
        // but has columns other than key and value.
        if (c.contents.empty()) {
            sqlite3* db = nullptr;
            sqlite3_open(File().c_str(), &db);
            sqlite3_exec(db, "CREATE TABLE prefs(name, number, extra)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else {
            // The temporary stream closes at the end of this statement, so the bytes are in the
            // file before Prefs opens it.
            std::ofstream(File(), std::ios::binary) << c.contents;
        }
        tv::LogCapture log;
        tv::Prefs p(dir);
        ASSERT_TRUE(p.isOpen());
        ASSERT_EQ(log.Warnings().size(), 1u);
        EXPECT_NE(log.Warnings()[0].find("moved aside"), std::string::npos) << log.Warnings()[0];
        int damaged = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 tests only the start of the name. Together with the final Z it
            // picks out the moved file and passes over the fresh store beside it.
            if (name.rfind("prefs.sqlite3.damaged-", 0) == 0 && name.back() == 'Z') ++damaged;
        }
        EXPECT_EQ(damaged, 1) << "the old file is kept under a new name";
        p.SetInt("fresh", 1);
        ASSERT_TRUE(p.Flush());
        EXPECT_EQ(tv::Prefs(dir).GetInt("fresh"), 1);
    }
}

TEST_F(PrefsStore, AViewNamedPrefsIsMovedAsideAndAFreshStoreSaves) {
    fs::create_directories(dir);
    sqlite3* db = nullptr;
    sqlite3_open(File().c_str(), &db);
    // The view offers the same two column names and can be read like the table, so looking at
    // columns alone would accept it. SQLite refuses to insert into a plain view, so trouble would
    // show only at the first save.
    sqlite3_exec(db, "CREATE TABLE t(key, value); INSERT INTO t VALUES('jc', 3); CREATE VIEW prefs AS SELECT key, value FROM t",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    tv::LogCapture log;
    tv::Prefs p(dir);
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("moved aside"), std::string::npos) << log.Warnings()[0];
    EXPECT_NE(log.Warnings()[0].find("view"), std::string::npos) << log.Warnings()[0];
    p.SetInt("fresh", 1);
    ASSERT_TRUE(p.Flush()) << "every save failed into the view";
    EXPECT_EQ(tv::Prefs(dir).GetInt("fresh"), 1);
}

// Another process holding the store's lock is not damage: the store waits for it, and past the
// wait leaves the file exactly as it is and keeps this run's values in memory.
TEST_F(PrefsStore, ABusyStoreIsWaitedForAndNeverMovedAside) {
    {
        tv::Prefs p(dir);
        p.SetString("0", "a good save");
        ASSERT_TRUE(p.Flush());
    }
    // Keeps the file's exact bytes for the comparison at the end. The stream is local to the
    // lambda and so is closed before any child takes the lock.
    const std::string before = [&] {
        std::ifstream in(File(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // A child takes the exclusive lock, says so, and holds it for `holdMs`.
    auto holdLock = [&](int holdMs) {
        // The parent returns from holdLock only after reading the child's byte, so the lock is
        // held by the time the store is opened.
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            // The child opens a connection of its own, since SQLite connections must not be
            // carried across a fork.
            sqlite3* db = nullptr;
            sqlite3_open(File().c_str(), &db);
            // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first read
            // or write. Nothing is written under it, so the rollback leaves the bytes alone.
            if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(2);
            const char c = 1;
            if (write(ready[1], &c, 1) != 1) _exit(3);
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(0);
        }
        close(ready[1]);
        char c = 0;
        EXPECT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        return pid;
    };
    // An exit code of 0 confirms that the child really got the lock and held it for its full time.
    // Without this check a failed child could make the test pass for the wrong reason.
    auto reap = [](pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    };
    {
        // Held for less than the wait: the store simply opens a little later.
        const pid_t pid = holdLock(300);
        tv::LogCapture log;
        // The lock lasts 300 ms and the store may wait 5000, so opening succeeds without a
        // warning.
        tv::Prefs p(dir, std::chrono::milliseconds(5000));
        EXPECT_TRUE(p.isOpen());
        EXPECT_EQ(p.GetString("0"), "a good save");
        EXPECT_TRUE(log.Warnings().empty());
        reap(pid);
    }
    {
        // Held past the wait.
        const pid_t pid = holdLock(1500);
        tv::LogCapture log;
        // 200 ms of waiting runs out well before the 1500 ms lock ends, so this store stays closed
        // for its whole life.
        tv::Prefs p(dir, std::chrono::milliseconds(200));
        EXPECT_FALSE(p.isOpen());
        EXPECT_FALSE(p.HasKey("0")) << "nothing was read";
        p.SetString("0", "a new game");
        EXPECT_FALSE(p.Flush());
        EXPECT_FALSE(p.Flush());
        // The capture spans the opening and both failed flushes, so repeating the warning for each
        // save would fail here.
        ASSERT_EQ(log.Warnings().size(), 1u) << "one warning for the whole run";
        EXPECT_NE(log.Warnings()[0].find("left as it is"), std::string::npos) << log.Warnings()[0];
        reap(pid);
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
    }
    std::ifstream in(File(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before) << "the file is as it was";
    EXPECT_EQ(tv::Prefs(dir).GetString("0"), "a good save");
}

// A store this user may not read is left where it is; it is not damaged.
TEST_F(PrefsStore, AnUnreadableStoreIsLeftAlone) {
    {
        tv::Prefs p(dir);
        p.SetString("0", "a good save");
        ASSERT_TRUE(p.Flush());
    }
    // The directory stays open to anyone, so only the file's own mode keeps it from being read.
    fs::permissions(dir, fs::perms::all);
    // With every permission bit cleared, an ordinary user cannot open the file, even its owner.
    fs::permissions(File(), fs::perms::none);
    // Giving up root cannot be undone, so it happens in a child and the parent keeps the rights it
    // needs to clean up. The group is dropped before the user, because after setuid the process
    // may no longer change its group. Distinct exit codes tell the parent which check failed.
    const int code = InChild([&] {
        // Root reads anything: drop to an ordinary user first.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 20;
        tv::LogCapture log;
        tv::Prefs p(dir);
        if (p.isOpen()) return 21;
        if (log.Warnings().size() != 1) return 22;
        if (log.Warnings()[0].find("left as it is") == std::string::npos) return 23;
        return 0;
    });
    EXPECT_EQ(code, 0) << "20: no user to drop to, 21: it opened, 22: not one warning, 23: wrong warning";
    EXPECT_TRUE(fs::exists(File())) << "the file was moved";
    int others = 0;
    // Counts everything in the directory except the store itself, so a moved copy under any name
    // would show.
    for (const auto& entry : fs::directory_iterator(dir)) others += entry.path() != File() ? 1 : 0;
    EXPECT_EQ(others, 0);
    // Gives the owner access again so that the parent can read the save back.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(tv::Prefs(dir).GetString("0"), "a good save");
}

TEST_F(PrefsStore, AnUnwritablePlaceKeepsValuesInMemory) {
    fs::create_directories(dir);
    // A plain file where the directory should be.
    std::ofstream(dir + "/blocked") << "x";
    tv::LogCapture log;
    // A directory cannot be made beneath a plain file, so this fails even for root, unlike a test
    // based on permissions.
    tv::Prefs p(dir + "/blocked");
    EXPECT_FALSE(p.isOpen());
    p.SetInt("a", 1);
    EXPECT_EQ(p.GetInt("a"), 1);
    EXPECT_FALSE(p.Flush());
    EXPECT_FALSE(log.Warnings().empty());
}

TEST_F(PrefsStore, DataDirectoryResolution) {
    struct Case {
        const char* flag;
        const char* thornvale;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // Each row takes away the strongest remaining source: the flag, then THORNVALE_DATA_DIR, then
    // XDG_DATA_HOME, then HOME. The first two are used as given, while the others get a
    // subdirectory added. An empty string counts as not set, both for the flag and for the
    // variable.
    const Case cases[] = {
        {"/flag", "/env", "/xdg", "/home/u", "/flag"},
        {"", "/env", "/xdg", "/home/u", "/env"},
        {"", "", "/xdg", "/home/u", "/xdg/thornvale"},
        {"", nullptr, nullptr, "/home/u", "/home/u/.local/share/thornvale"},
    };
    // Copies the value, because the pointer from getenv may not outlive a later setenv. The
    // optional keeps an unset variable apart from an empty one, so each can be restored as it was.
    auto keep = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto savedTv = keep("THORNVALE_DATA_DIR");
    const auto savedXdg = keep("XDG_DATA_HOME");
    const auto savedHome = keep("HOME");
    auto put = [](const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    };
    for (const Case& c : cases) {
        put("THORNVALE_DATA_DIR", c.thornvale);
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(tv::ResolveDataDir(c.flag), c.expected);
    }
    // The loop uses EXPECT, not ASSERT, so a failed row still reaches these lines and later tests
    // get their environment back.
    put("THORNVALE_DATA_DIR", savedTv ? savedTv->c_str() : nullptr);
    put("XDG_DATA_HOME", savedXdg ? savedXdg->c_str() : nullptr);
    put("HOME", savedHome ? savedHome->c_str() : nullptr);
}

TEST_F(PrefsStore, SharedStoreOpensInTheEngineDataDirectory) {
    tv::Engine engine;
    engine.dataDir = dir;
    // Drops any shared store left open earlier in this process, so the next Shared() opens in this
    // test's directory.
    tv::Prefs::CloseShared();
    tv::Prefs& shared = tv::Prefs::Shared();
    EXPECT_EQ(shared.path(), File());
    // While the data directory stays the same, repeated calls must give the same store.
    EXPECT_EQ(&tv::Prefs::Shared(), &shared);
    shared.SetInt("x", 1);
    EXPECT_TRUE(shared.Flush());
    // A new data directory moves the shared store along; changes held for the old one land there.
    shared.SetInt("y", 2);
    engine.dataDir = dir + "/other";
    // From here the test asks Shared() again each time and no longer uses the earlier reference,
    // which belonged to the old directory.
    EXPECT_EQ(tv::Prefs::Shared().path(), dir + "/other/" + tv::Prefs::kFileName);
    EXPECT_FALSE(tv::Prefs::Shared().HasKey("x"));
    tv::Prefs::CloseShared();
    EXPECT_EQ(tv::Prefs(dir).GetInt("x"), 1);
    // y was set but never flushed by the test, so finding it in the old directory shows that
    // moving the store saved it there.
    EXPECT_EQ(tv::Prefs(dir).GetInt("y"), 2);
}

}  // namespace
