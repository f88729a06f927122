#pragma once
// Damaged stores for the save suites: a good save made once by the real game, values written
// straight into the SQLite file in any kind (so a test can plant what no Prefs call writes),
// and the checks every damaged start must pass: a playable new game, the damaged values kept
// byte for byte beside the store, one warning.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "game/RecordJson.h"
#include "platform/store/StoredValueJson.h"
#include "tests/game/LifecycleFixture.h"

namespace savetest {

// A value as the file holds it.
struct Raw {
    enum class Kind { Integer, Text, Real, Blob };
    Kind kind = Kind::Text;
    int64_t integer = 0;
    double real = 0.0;
    std::string bytes;

    static Raw Int(int64_t n) { return {Kind::Integer, n, 0.0, {}}; }
    static Raw Text(std::string s) { return {Kind::Text, 0, 0.0, std::move(s)}; }
    static Raw Real(double d) { return {Kind::Real, 0, d, {}}; }
    static Raw Blob(std::string b) { return {Kind::Blob, 0, 0.0, std::move(b)}; }
    bool operator==(const Raw&) const = default;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class DamagedStoreFixture : public lifecycletest::LifecycleFixture {
protected:
    static constexpr const char* kKeys[] = {"0", "1", "2", "jc", "wasSaved"};

    std::string StoreFile() const { return dataDir + "/" + tv::Prefs::kFileName; }

    // The three record texts of a good save: the player at (9, 1, 9), an inventory with a stack in
    // each list, hour 20 and the map's stored objects. Made by the game once per process.
    const std::string& GoodText(int record) {
        static std::string texts[3];
        if (texts[0].empty()) {
            EXPECT_TRUE(EnterGame());
            Frames(1);
            player().transform().SetPosition({9, 1, 9});
            Thornvale::InventoryData inv;
            inv._blockCells = {{0, 4}};
            inv._toolCells = {{101, 1}};
            inv._itemCells = {{300, 7}};
            inventory().SetData(inv);
            world().SetTime(20);
            texts[0] = Thornvale::ToJson(player().GetData());
            texts[1] = Thornvale::ToJson(inventory().GetData());
            texts[2] = Thornvale::ToJson(world().GetData());
            engine.SetScene(nullptr);
        }
        return texts[record];
    }

    // Writes a whole good save into the store file.
    void WriteGoodSave() {
        for (int i = 0; i < 3; ++i) Put(kKeys[i], Raw::Text(GoodText(i)));
        Put("jc", Raw::Int(3));
        Put("wasSaved", Raw::Text("wasSaved"));
    }

    // Writes `value` under `key` straight into the file; the shared store is closed first so it
    // reads the file afresh.
    // An empty data directory holding the good save with one stored value replaced (or removed).
    void GoodSaveWith(const std::string& key, const std::optional<Raw>& value) {
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        WriteGoodSave();
        Put(key, value);
    }
    void Put(const std::string& key, const std::optional<Raw>& value) {
        tv::Prefs::CloseShared();
        tv::Prefs(dataDir).isOpen();  // makes the file and its table
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        const char* sql = value ? "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)" : "DELETE FROM prefs WHERE key = ?1";
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (value) {
            switch (value->kind) {
                case Raw::Kind::Integer: sqlite3_bind_int64(s, 2, value->integer); break;
                case Raw::Kind::Real: sqlite3_bind_double(s, 2, value->real); break;
                case Raw::Kind::Text:
                    sqlite3_bind_text(s, 2, value->bytes.data(), static_cast<int>(value->bytes.size()), SQLITE_TRANSIENT);
                    break;
                case Raw::Kind::Blob:
                    sqlite3_bind_blob(s, 2, value->bytes.data(), static_cast<int>(value->bytes.size()), SQLITE_TRANSIENT);
                    break;
            }
        }
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }

    // The value under `key` as the file holds it now.
    std::optional<Raw> Get(const std::string& key) {
        sqlite3* db = nullptr;
        std::optional<Raw> out;
        if (sqlite3_open_v2(StoreFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr);
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW) {
                const int n = sqlite3_column_bytes(s, 0);
                switch (sqlite3_column_type(s, 0)) {
                    case SQLITE_INTEGER: out = Raw::Int(sqlite3_column_int64(s, 0)); break;
                    case SQLITE_FLOAT: out = Raw::Real(sqlite3_column_double(s, 0)); break;
                    case SQLITE_TEXT:
                        out = Raw::Text(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), n));
                        break;
                    default: {
                        const void* b = sqlite3_column_blob(s, 0);
                        out = Raw::Blob(b ? std::string(static_cast<const char*>(b), n) : std::string());
                    }
                }
            }
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return out;
    }

    // A value read back from a damaged copy, in the form the copy writes it.
    static std::optional<Raw> FromCopy(const nlohmann::json& v) {
        if (v.is_null()) return std::nullopt;
        if (v.is_number_integer()) return Raw::Int(v.get<int64_t>());
        if (v.is_string()) return Raw::Text(v.get<std::string>());
        const std::string kind = v.value("kind", "");
        if (kind == "text") return Raw::Text(tv::Base64Decode(v.value("base64", "?")).value_or("<not base64>"));
        if (kind == "blob") return Raw::Blob(tv::Base64Decode(v.value("base64", "?")).value_or("<not base64>"));
        if (kind == "real" && v["value"].is_number()) return Raw::Real(v["value"].get<double>());
        return Raw::Text("<unreadable copy entry " + v.dump() + ">");
    }

    // The one copy made, parsed; fails the test unless there is exactly one.
    nlohmann::json OnlyCopy() {
        const auto copies = DamagedCopies();
        EXPECT_EQ(copies.size(), 1u);
        if (copies.size() != 1) return nullptr;
        return nlohmann::json::parse(ReadFile(copies[0]), nullptr, false);
    }

    // What every damaged start must come to: a new world, the five values copied as the file
    // holds them, the file itself untouched, one warning naming `fault` and the copy.
    void ExpectNewGameAndAWholeCopy(const tv::LogCapture& log, const std::string& fault) {
        ExpectNewGame();
        const auto warnings = log.Warnings();
        ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
        EXPECT_NE(warnings[0].find(fault), std::string::npos) << warnings[0];
        const auto copies = DamagedCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_NE(warnings[0].find(copies[0]), std::string::npos) << warnings[0];
        const nlohmann::json copy = OnlyCopy();
        ASSERT_TRUE(copy.is_object());
        for (const char* key : kKeys) {
            ASSERT_TRUE(copy.contains(key)) << key;
            const std::optional<Raw> held = Get(key);
            const std::optional<Raw> copied = FromCopy(copy[key]);
            EXPECT_TRUE(held == copied) << "key " << key << " differs in the copy: " << copy[key].dump().substr(0, 200);
        }
    }

    // The start built a new world: the map, day at hour 0, the player where the scene put it.
    void ExpectNewGame() {
        EXPECT_EQ(Count("Map"), 1);
        EXPECT_EQ(world().worldTime.hour, 0);
        EXPECT_EQ(world().currentTime, Thornvale::TimesOfDayEnum::Day);
        EXPECT_EQ(player().transform().position(), tv::Vec3(1, 1, -2));
        EXPECT_EQ(equipment().currentArmor->id, 299);
        EXPECT_TRUE(inventory().ToolCells().empty());
    }

    // The new game plays, saves over the damaged store and comes back on the next start.
    void ExpectPlayableAndSaveable() {
        Frames(3);
        ASSERT_TRUE(inventory().AddItem(101, 2));
        world().SetTime(5);
        Thornvale::MemoryManager::Save();
        tv::Prefs::CloseShared();
        tv::LogCapture log;
        ASSERT_TRUE(EnterGame());
        EXPECT_TRUE(log.Warnings().empty()) << ::testing::PrintToString(log.Warnings());
        EXPECT_EQ(world().worldTime.hour, 5);
        EXPECT_EQ(inventory().ToolCells(), (std::vector<Thornvale::ItemCell>{{101, 2}}));
    }
};

}  // namespace savetest
