// The store's file itself: the input is the bytes of prefs.sqlite3, opened as the game opens it
// on entering the game scene, then restored or set aside.
#include <fstream>

#include "FuzzHost.h"
#include "platform/core/Engine.h"
#include "platform/store/Prefs.h"

namespace tvfuzz {

int StoreFile(const uint8_t* data, size_t size) {
    tv::Engine& engine = TheEngine();
    KeepGameScene();
    tv::Prefs::CloseShared();
    EmptyDirectory(engine.dataDir);
    {
        std::ofstream out(engine.dataDir + "/" + tv::Prefs::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Opening the store reads the file, or sets it aside; the game then restores what it read.
    tv::Prefs::Shared();
    RestoreIntoKeptScene();
    tv::Prefs::CloseShared();
    return 0;
}

}  // namespace tvfuzz
