#pragma once
// The deployment settings of the advert service. The game identifier is never built in: it
// comes from $THORNVALE_ADS_GAME_ID, else from the "gameId" text of ads.json in the data
// directory, else it is empty (our local service needs none).
#include <string>

namespace tv {

struct AdSettings {
    static constexpr const char* kEnvVar = "THORNVALE_ADS_GAME_ID";
    static constexpr const char* kFileName = "ads.json";
    // Longer texts are not an identifier any network hands out; they are refused.
    static constexpr size_t kMaxGameIdLength = 128;

    // The game identifier for a data directory; empty (with a warning for a bad file) when unset.
    static std::string GameId(const std::string& dataDir);
};

}  // namespace tv
