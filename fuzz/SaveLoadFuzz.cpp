// The save loader, from the store's values to a restored game scene. The input is the five
// stored values, "0", "1", "2", "jc" and "wasSaved", separated by NUL bytes; a part left out is
// a key that is absent. The count and the marker are integers when they read as one.
#include <charconv>
#include <string>
#include <string_view>

#include "FuzzHost.h"
#include "platform/core/Engine.h"
#include "platform/store/Prefs.h"

namespace tvfuzz {

int SaveLoad(const uint8_t* data, size_t size) {
    TheEngine();
    static const char* kKeys[] = {"0", "1", "2", "jc", "wasSaved"};
    tv::Prefs& prefs = tv::Prefs::Shared();
    prefs.DeleteAll();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (int part = 0; part < 5 && !rest.empty(); ++part) {
        const size_t cut = rest.find('\0');
        const std::string_view value = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        int n = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (part >= 3 && ec == std::errc() && end == value.data() + value.size() && !value.empty()) {
            prefs.SetInt(kKeys[part], n);
        } else {
            prefs.SetString(kKeys[part], std::string(value));
        }
    }
    // The values stay in memory: nothing here is flushed, so no input costs a disk write.
    RestoreIntoKeptScene();
    return 0;
}

}  // namespace tvfuzz
