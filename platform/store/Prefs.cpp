#include "platform/store/Prefs.h"

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/DataDir.h"

namespace tv {

namespace {

// One prepared statement; every value goes in through a bound parameter.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    void BindText(int index, const std::string& text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void BindInt(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
    // Steps once, giving SQLite's result code.
    int Step() { return sqlite3_step(stmt_); }
    bool Run() {
        const int rc = Step();
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

bool Exec(sqlite3* db, const char* sql) {
    Statement s(db, sql);
    return s.ok() && s.Run();
}

std::unique_ptr<Prefs>& SharedSlot() {
    static std::unique_ptr<Prefs> shared;
    return shared;
}

}  // namespace

Prefs::Prefs(const std::string& dataDir) : dataDir_(dataDir), path_(dataDir + "/" + kFileName) {
    std::string error;
    if (!EnsureDirectory(dataDir, error)) {
        Log::Warning("prefs: " + error + "; preferences will not be kept");
        return;
    }
    std::string reason;
    if (Open(reason) && Load(reason)) return;
    MoveAside(reason);
    values_.clear();
    if (!Open(reason) || !Load(reason)) {
        Log::Warning("prefs: cannot start a fresh store at " + path_ + " (" + reason + "); preferences will not be kept");
        Close();
    }
}

Prefs::~Prefs() { Close(); }

Prefs& Prefs::Shared() {
    auto& slot = SharedSlot();
    const Engine* engine = Engine::Current();
    const std::string dir = engine && !engine->dataDir.empty() ? engine->dataDir : ResolveDataDir();
    if (slot && slot->dataDir() != dir) {
        // Changes made for the old directory still belong there.
        slot->Flush();
        slot.reset();
    }
    if (!slot) slot = std::make_unique<Prefs>(dir);
    return *slot;
}

void Prefs::CloseShared() { SharedSlot().reset(); }

bool Prefs::Open(std::string& reason) {
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        Close();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_extended_result_codes(db_, 1);
    if (!Exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)")) {
        reason = sqlite3_errmsg(db_);
        Close();
        return false;
    }
    return true;
}

bool Prefs::Load(std::string& reason) {
    {
        // A torn or foreign file shows here rather than on some later read.
        Statement check(db_, "PRAGMA quick_check");
        if (!check.ok() || check.Step() != SQLITE_ROW) {
            reason = sqlite3_errmsg(db_);
            Close();
            return false;
        }
        const unsigned char* verdict = sqlite3_column_text(check.get(), 0);
        if (!verdict || std::string(reinterpret_cast<const char*>(verdict)) != "ok") {
            reason = "the integrity check failed";
            Close();
            return false;
        }
    }
    Statement rows(db_, "SELECT key, value FROM prefs");
    if (!rows.ok()) {
        reason = std::string("the prefs table has another form: ") + sqlite3_errmsg(db_);
        Close();
        return false;
    }
    int foreign = 0;
    int rc = SQLITE_ROW;
    while ((rc = rows.Step()) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(rows.get(), 0);
        if (!k) continue;
        std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(rows.get(), 0)));
        switch (sqlite3_column_type(rows.get(), 1)) {
            case SQLITE_INTEGER: values_[key] = static_cast<int64_t>(sqlite3_column_int64(rows.get(), 1)); break;
            case SQLITE_TEXT: {
                const unsigned char* v = sqlite3_column_text(rows.get(), 1);
                values_[key] = std::string(reinterpret_cast<const char*>(v),
                                           static_cast<size_t>(sqlite3_column_bytes(rows.get(), 1)));
                break;
            }
            default: ++foreign; break;
        }
    }
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db_);
        Close();
        return false;
    }
    // Values of other kinds are left in the file untouched; the store just does not see them.
    if (foreign > 0) Log::Warning("prefs: " + std::to_string(foreign) + " values in " + path_ + " are neither integers nor text");
    return true;
}

void Prefs::MoveAside(const std::string& reason) {
    Close();
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string aside = path_ + ".damaged-" + UtcFileStamp();
    // Two damaged files in one second keep both.
    for (int n = 2; fs::exists(aside, ec); ++n) aside = path_ + ".damaged-" + UtcFileStamp() + "-" + std::to_string(n);
    fs::rename(path_, aside, ec);
    if (ec) {
        Log::Warning("prefs: " + path_ + " cannot be opened as a preferences store (" + reason +
                     ") and cannot be moved aside: " + ec.message());
        return;
    }
    // A journal left beside the bad file belongs to it, not to the fresh store.
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        if (fs::exists(path_ + side, ec)) fs::rename(path_ + side, aside + side, ec);
    }
    Log::Warning("prefs: " + path_ + " cannot be opened as a preferences store (" + reason + "); moved aside to " +
                 aside + ", starting a fresh store");
}

void Prefs::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

int Prefs::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int64_t* n = std::get_if<int64_t>(&it->second);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(*n);
}

std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string* s = std::get_if<std::string>(&it->second);
    return s ? *s : fallback;
}

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void Prefs::SetInt(const std::string& key, int value) {
    values_[key] = static_cast<int64_t>(value);
    Touch(key);
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    Touch(key);
}

void Prefs::DeleteKey(const std::string& key) {
    values_.erase(key);
    Touch(key);
}

void Prefs::DeleteAll() {
    values_.clear();
    dirty_.clear();
    deleteAll_ = true;
}

void Prefs::Touch(const std::string& key) { dirty_.insert(key); }

bool Prefs::Flush() {
    if (!HasPendingChanges()) return true;
    if (!db_) {
        Log::Warning("prefs: no store file is open; the changes are kept in memory only");
        return false;
    }
    bool ok = Exec(db_, "BEGIN IMMEDIATE");
    if (ok && deleteAll_) ok = Exec(db_, "DELETE FROM prefs");
    if (ok) {
        Statement put(db_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)");
        Statement drop(db_, "DELETE FROM prefs WHERE key = ?1");
        ok = put.ok() && drop.ok();
        for (auto k = dirty_.begin(); ok && k != dirty_.end(); ++k) {
            auto it = values_.find(*k);
            if (it == values_.end()) {
                drop.BindText(1, *k);
                ok = drop.Run();
                continue;
            }
            put.BindText(1, *k);
            if (const int64_t* n = std::get_if<int64_t>(&it->second)) {
                put.BindInt(2, *n);
            } else {
                put.BindText(2, std::get<std::string>(it->second));
            }
            ok = put.Run();
        }
    }
    if (ok) ok = Exec(db_, "COMMIT");
    if (!ok) {
        Log::Warning(std::string("prefs: cannot write ") + path_ + ": " + sqlite3_errmsg(db_));
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        return false;
    }
    dirty_.clear();
    deleteAll_ = false;
    return true;
}

}  // namespace tv
