#pragma once
// The save store: the player, inventory and world records as three JSON texts in the
// preferences store, beside a record count and a marker. One slot; one flush per save, so a
// kill at any instant leaves the old save or the new one, whole.
#include <string>

namespace Thornvale {

class MemoryManager {
public:
    // Keys of the store.
    static constexpr const char* kPlayerKey = "0";
    static constexpr const char* kInventoryKey = "1";
    static constexpr const char* kWorldKey = "2";
    static constexpr const char* kCountKey = "jc";
    static constexpr const char* kMarkerKey = "wasSaved";
    static constexpr const char* kMarker = "wasSaved";
    static constexpr int kRecordCount = 3;

    // A save exists: the marker key holds the marker text.
    static bool WasSaved();
    // Writes the three records, the count and the marker, then flushes once. Writes nothing
    // when the player, the inventory or the world is missing, so a save is never partial.
    static void Save();
    // Restores player, inventory and world, in that order. A save that cannot be restored
    // (count absent or below 3, a missing key, a record that does not read, a position outside
    // the world) is copied aside, every value byte for byte, to
    // damaged-save-<UTC time>.json in the data directory with one warning, nothing is applied,
    // and false comes back so the caller builds a new game instead.
    static bool Load();
    // Without a save, records that are there all the same (a marker absent, of another kind or
    // text) are copied aside as a damaged save, with one warning; the new game then starts.
    static void KeepAsideUnmarkedSave();
    // Deletes every key of the store, then flushes it.
    static void DeleteAllSaves();

    // Where a damaged save was last copied (empty when none was); for messages and tests.
    static std::string lastDamagedCopy;
};

}  // namespace Thornvale
