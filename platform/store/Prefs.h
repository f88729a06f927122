#pragma once
// The preferences store: integers and strings by key, kept in prefs.sqlite3 in the data
// directory. Writes are held in memory until Flush(), and one flush is one transaction, so a
// process killed during a flush leaves the file with the previous contents or the new ones,
// whole. A file that is not this store (not a database, torn, a prefs table or view of another
// form) is renamed aside (prefs.sqlite3.damaged-<UTC time>) with a warning, and a fresh store
// begins. A file that is busy past the wait (another process holds its lock) or cannot be read
// is not damaged: it is left exactly as it is, with one warning, and this run keeps its values
// in memory only.
//
//   tv::Prefs& prefs = tv::Prefs::Shared();
//   prefs.SetString("wasSaved", "wasSaved");
//   prefs.SetInt("jc", 3);
//   prefs.Flush();
//   int jc = prefs.GetInt("jc", 0);
//
// The file holds one table, prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL): integers are
// SQLite integers and strings are text, so the kind of a value is its SQLite type. Values of
// other kinds that a damaged or foreign writer left (reals, blobs, nulls, integers past 32 bits)
// are kept as they are and can be read with Stored().
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

struct sqlite3;

namespace tv {

class Prefs {
public:
    // How long opening and writing wait for another process to let go of the file.
    static constexpr std::chrono::milliseconds kBusyWait{5000};

    // Opens the store in `dataDir` (made when missing).
    explicit Prefs(const std::string& dataDir, std::chrono::milliseconds busyWait = kBusyWait);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // The store of the process, opened on first use in the running engine's data directory
    // (or the resolved default when no engine has one). When the engine's data directory has
    // changed since, the old store is flushed and the new one opened.
    static Prefs& Shared();
    // Closes the shared store without flushing; the next Shared() opens it again (tests, and
    // a change of data directory).
    static void CloseShared();

    static constexpr const char* kFileName = "prefs.sqlite3";

    // Values read back with a default when the key is missing or holds the other kind.
    int GetInt(const std::string& key, int fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    // Whether the key holds a value of any kind.
    bool HasKey(const std::string& key) const;

    // A value as the file holds it, whatever its kind.
    struct StoredValue {
        enum class Kind { Integer, Text, Real, Blob, Null };
        Kind kind = Kind::Null;
        int64_t integer = 0;
        double real = 0.0;
        // The text or the blob, byte for byte.
        std::string bytes;
    };
    std::optional<StoredValue> Stored(const std::string& key) const;

    // Held in memory until Flush().
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the held changes in one transaction. False (with a warning, changes still held)
    // when the file cannot be written.
    bool Flush();
    bool HasPendingChanges() const { return deleteAll_ || !dirty_.empty(); }

    // The directory and file, and whether it is open (when not, values live in memory only).
    const std::string& dataDir() const { return dataDir_; }
    const std::string& path() const { return path_; }
    bool isOpen() const { return db_ != nullptr; }

private:
    struct Blob {
        std::string bytes;
    };
    using Value = std::variant<int64_t, std::string, double, Blob, std::monostate>;
    // Why a file did not open: it is not this store, or it could not be reached this time.
    enum class Trouble { None, Damaged, Unavailable };
    Trouble Open(std::string& reason);
    Trouble Load(std::string& reason);
    Trouble Failed(std::string& reason, const std::string& what);
    void MoveAside(const std::string& reason);
    void Close();
    void Touch(const std::string& key);

    std::string dataDir_;
    std::string path_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    bool deleteAll_ = false;
    std::chrono::milliseconds busyWait_;
    // A store that could not be opened says so once, not at every save.
    bool warnedClosed_ = false;
};

}  // namespace tv
