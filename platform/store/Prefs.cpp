/*
 * Keeps key-value preferences in memory, backed by one SQLite table. Construction opens the file
 * and loads the rows into values_; a damaged file is renamed aside and a fresh one started, while
 * a file that is merely unavailable is left alone and the object works from memory. Getters answer
 * from values_, and setters change values_ and mark keys in dirty_. Nothing reaches the disk until
 * Flush writes the marked keys in one transaction, so callers must call it before the object goes
 * away. A null db_ means that no store is open.
 */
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
        // A failed prepare leaves stmt_ null, which ok() reports; callers test it before binding
        // or stepping. The destructor needs no test, since finalizing null does nothing.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    // A copy would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    void BindText(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the text need not outlive the call.
        // Passing the size keeps zero bytes inside the text. Parameter indexes start at 1.
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void BindInt(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
    // Steps once, giving SQLite's result code.
    int Step() { return sqlite3_step(stmt_); }
    // For statements that give no rows: a row counts as failure here, so queries use Step. The
    // result is taken before the reset, and the reset and cleared bindings let Flush run the same
    // statement for the next key.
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

Prefs::Prefs(const std::string& dataDir, std::chrono::milliseconds busyWait)
    : dataDir_(dataDir), path_(dataDir + "/" + kFileName), busyWait_(busyWait) {
    std::string error;
    if (!EnsureDirectory(dataDir, error)) {
        Log::Warning("prefs: " + error + "; preferences will not be kept");
        // The reason has just been logged, so a later Flush fails without logging a second
        // warning.
        warnedClosed_ = true;
        return;
    }
    std::string reason;
    Trouble trouble = Open(reason);
    if (trouble == Trouble::None) trouble = Load(reason);
    if (trouble == Trouble::None) return;
    // Load may have stored some rows before it failed; a partial set must not pass for the saved
    // preferences.
    values_.clear();
    if (trouble == Trouble::Unavailable) {
        // Busy or unreadable is not damaged: the file may hold a good save, so it stays put.
        Close();
        Log::Warning("prefs: " + path_ + " cannot be used now (" + reason +
                     "); it is left as it is and nothing will be saved in this run");
        warnedClosed_ = true;
        return;
    }
    MoveAside(reason);
    // One retry, now that the bad file should be out of the way. If the rename failed, this meets
    // the same file again and normally ends in memory-only use.
    if (Open(reason) != Trouble::None || Load(reason) != Trouble::None) {
        Log::Warning("prefs: cannot start a fresh store at " + path_ + " (" + reason + "); preferences will not be kept");
        warnedClosed_ = true;
        values_.clear();
        Close();
    }
}

// Closes without flushing: changes still marked in dirty_ are lost here.
Prefs::~Prefs() { Close(); }

// The directory is worked out again on each call, so the store follows a change of the engine's
// data directory. Such a change destroys the old object, so a reference from an earlier call must
// not be kept across it.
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

// Turns the last SQLite error into a reason and a Trouble, then closes. Code and message are read
// first because they belong to the connection. With no connection at all the code is SQLITE_NOMEM,
// which gives Unavailable.
Prefs::Trouble Prefs::Failed(std::string& reason, const std::string& what) {
    const int code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
    reason = what.empty() ? (db_ ? sqlite3_errmsg(db_) : "out of memory") : what;
    Close();
    // Only a file that is there and says it is not a whole database is damaged; a lock, a
    // permission or an I/O fault may pass and must not cost the save.
    const int primary = code & 0xff;
    // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff is 10, SQLITE_IOERR, so the file counts as unavailable, not damaged.
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Trouble::Damaged : Trouble::Unavailable;
}

Prefs::Trouble Prefs::Open(std::string& reason) {
    {
        // A page is at least 512 bytes; SQLite reads a shorter file as an empty store, and the
        // first save would overwrite what is left of the old one.
        std::error_code ec;
        const auto size = std::filesystem::file_size(path_, ec);
        // A missing file sets ec and goes on to be created; a file of 0 bytes is a valid empty
        // database. One of 1 to 511 bytes is refused before SQLite touches it.
        if (!ec && size > 0 && size < 512) {
            reason = "the file is " + std::to_string(size) + " bytes, too short to be a store";
            return Trouble::Damaged;
        }
    }
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        return Failed(reason, "");
    }
    sqlite3_busy_timeout(db_, static_cast<int>(busyWait_.count()));
    sqlite3_extended_result_codes(db_, 1);
    {
        // A view or an index named prefs would read but refuse every write.
        Statement kind(db_, "SELECT type FROM sqlite_master WHERE name = 'prefs'");
        // SQLite opens files lazily, so this is the first statement that reads the file, and one
        // that is not a database is noticed here.
        if (!kind.ok()) return Failed(reason, "");
        const int rc = kind.Step();
        if (rc == SQLITE_ROW) {
            const unsigned char* type = sqlite3_column_text(kind.get(), 0);
            if (!type || std::string(reinterpret_cast<const char*>(type)) != "table") {
                reason = std::string("prefs is a ") + (type ? reinterpret_cast<const char*>(type) : "?") +
                         ", not a table";
                Close();
                return Trouble::Damaged;
            }
        } else if (rc != SQLITE_DONE) {
            return Failed(reason, "");
        }
    }
    // IF NOT EXISTS leaves an existing table as it is, whatever its columns; Load finds out
    // whether they fit.
    if (!Exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)")) {
        return Failed(reason, "");
    }
    return Trouble::None;
}

Prefs::Trouble Prefs::Load(std::string& reason) {
    {
        // A torn or foreign file shows here rather than on some later read.
        Statement check(db_, "PRAGMA quick_check");
        if (!check.ok() || check.Step() != SQLITE_ROW) return Failed(reason, "");
        const unsigned char* verdict = sqlite3_column_text(check.get(), 0);
        // A sound database gives the single row "ok"; otherwise the rows describe problems.
        if (!verdict || std::string(reinterpret_cast<const char*>(verdict)) != "ok") {
            reason = "the integrity check failed";
            Close();
            return Trouble::Damaged;
        }
    }
    Statement rows(db_, "SELECT key, value FROM prefs");
    if (!rows.ok()) {
        // A missing column is a plain SQLITE_ERROR, which Failed would call Unavailable. Here it
        // means a foreign table, so it is reported as Damaged, except when a lock stopped the
        // prepare.
        const int primary = sqlite3_extended_errcode(db_) & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return Failed(reason, "");
        reason = std::string("the prefs table has another form: ") + sqlite3_errmsg(db_);
        Close();
        return Trouble::Damaged;
    }
    int rc = SQLITE_ROW;
    while ((rc = rows.Step()) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(rows.get(), 0);
        if (!k) continue;
        // The byte count is asked for after the text, as SQLite advises, because fetching the text
        // may convert the value and change its length.
        std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(rows.get(), 0)));
        // Every kind is kept as it is, so a damaged save can be copied aside whole.
        switch (sqlite3_column_type(rows.get(), 1)) {
            case SQLITE_INTEGER: values_[key] = static_cast<int64_t>(sqlite3_column_int64(rows.get(), 1)); break;
            case SQLITE_FLOAT: values_[key] = sqlite3_column_double(rows.get(), 1); break;
            case SQLITE_TEXT: {
                const unsigned char* v = sqlite3_column_text(rows.get(), 1);
                values_[key] = std::string(reinterpret_cast<const char*>(v),
                                           static_cast<size_t>(sqlite3_column_bytes(rows.get(), 1)));
                break;
            }
            case SQLITE_BLOB: {
                const void* v = sqlite3_column_blob(rows.get(), 1);
                const int n = sqlite3_column_bytes(rows.get(), 1);
                values_[key] = Blob{v ? std::string(static_cast<const char*>(v), static_cast<size_t>(n)) : std::string()};
                break;
            }
            default: values_[key] = std::monostate{}; break;
        }
    }
    if (rc != SQLITE_DONE) return Failed(reason, "");
    return Trouble::None;
}

void Prefs::MoveAside(const std::string& reason) {
    // The file must not be held open while it is renamed; some platforms refuse that.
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
        // The side files take the new base name plus the same suffix, so SQLite still finds them
        // next to the moved database. Left behind, an old journal could be replayed into the fresh
        // store.
        if (fs::exists(path_ + side, ec)) fs::rename(path_ + side, aside + side, ec);
    }
    Log::Warning("prefs: " + path_ + " cannot be opened as a preferences store (" + reason + "); moved aside to " +
                 aside + ", starting a fresh store");
}

void Prefs::Close() {
    // Failed and Load can get here while a Statement is still in scope. sqlite3_close_v2 allows
    // that and puts off the real close until the last statement is finalized.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

int Prefs::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int64_t* n = std::get_if<int64_t>(&it->second);
    // Values are not converted or cut down: a stored 2147483648 or the text "5" gives the
    // fallback. HasKey is still true for such a key.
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

// Gives the value with its stored kind, where GetInt and GetString would hide a mismatch behind
// the fallback. A stored NULL matches no branch and comes back as a default StoredValue, unlike
// nullopt for an absent key.
std::optional<Prefs::StoredValue> Prefs::Stored(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    StoredValue v;
    if (const int64_t* n = std::get_if<int64_t>(&it->second)) {
        v.kind = StoredValue::Kind::Integer;
        v.integer = *n;
    } else if (const std::string* text = std::get_if<std::string>(&it->second)) {
        v.kind = StoredValue::Kind::Text;
        v.bytes = *text;
    } else if (const double* real = std::get_if<double>(&it->second)) {
        v.kind = StoredValue::Kind::Real;
        v.real = *real;
    } else if (const Blob* blob = std::get_if<Blob>(&it->second)) {
        v.kind = StoredValue::Kind::Blob;
        v.bytes = blob->bytes;
    }
    return v;
}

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
    // A marked key with no entry in values_ is how Flush knows to delete the row.
    Touch(key);
}

void Prefs::DeleteAll() {
    values_.clear();
    // Earlier marks are pointless once the whole table goes. Later ones still count: DeleteAll,
    // then SetInt("a", 1), flushes as a full delete followed by an insert of "a".
    dirty_.clear();
    deleteAll_ = true;
}

void Prefs::Touch(const std::string& key) { dirty_.insert(key); }

bool Prefs::Flush() {
    if (!HasPendingChanges()) return true;
    if (!db_) {
        if (!warnedClosed_) Log::Warning("prefs: no store file is open; the changes are kept in memory only");
        warnedClosed_ = true;
        return false;
    }
    // IMMEDIATE takes the write lock at the start, so waiting for another writer, up to busyWait_,
    // happens here and not halfway through the changes.
    bool ok = Exec(db_, "BEGIN IMMEDIATE");
    if (ok && deleteAll_) ok = Exec(db_, "DELETE FROM prefs");
    if (ok) {
        Statement put(db_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)");
        Statement drop(db_, "DELETE FROM prefs WHERE key = ?1");
        ok = put.ok() && drop.ok();
        for (auto k = dirty_.begin(); ok && k != dirty_.end(); ++k) {
            // The value is looked up now, not when the key was marked, so several changes to one
            // key write just the last.
            auto it = values_.find(*k);
            if (it == values_.end()) {
                drop.BindText(1, *k);
                ok = drop.Run();
                continue;
            }
            put.BindText(1, *k);
            if (const int64_t* n = std::get_if<int64_t>(&it->second)) {
                put.BindInt(2, *n);
            } else if (const std::string* text = std::get_if<std::string>(&it->second)) {
                put.BindText(2, *text);
            } else if (const double* real = std::get_if<double>(&it->second)) {
                sqlite3_bind_double(put.get(), 2, *real);
            } else if (const Blob* blob = std::get_if<Blob>(&it->second)) {
                sqlite3_bind_blob(put.get(), 2, blob->bytes.data(), static_cast<int>(blob->bytes.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(put.get(), 2);
            }
            ok = put.Run();
        }
    }
    if (ok) ok = Exec(db_, "COMMIT");
    if (!ok) {
        Log::Warning(std::string("prefs: cannot write ") + path_ + ": " + sqlite3_errmsg(db_));
        // Autocommit is on when no transaction is open, either because BEGIN failed or because
        // SQLite has already rolled back; a ROLLBACK would then be an error. The message above is
        // read first, as this statement would replace it.
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        return false;
    }
    // Marks are dropped only after a successful COMMIT, so after a failure the next Flush tries
    // the whole set again.
    dirty_.clear();
    deleteAll_ = false;
    return true;
}

}  // namespace tv
