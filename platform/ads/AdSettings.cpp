/*
 * Finds the advert game identifier, trying the environment first and the settings file second, and
 * puts either one through the same check. An unset or refused identifier comes back as an empty
 * text, so callers see one case; a refusal also leaves a warning in the log.
 */
#include "platform/ads/AdSettings.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/store/DataDir.h"

namespace tv {

namespace {

// Letters, digits and a few separators only: the identifier goes to a network library as is.
bool Plausible(const std::string& id) {
    if (id.empty() || id.size() > AdSettings::kMaxGameIdLength) return false;
    // Taken as unsigned char because std::isalnum is undefined for the negative values a plain
    // char can hold.
    for (unsigned char c : id) {
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') return false;
    }
    return true;
}

std::string Checked(const std::string& id, const std::string& from) {
    if (Plausible(id)) return id;
    Log::Warning("advert game identifier from " + from + " is not a plausible identifier; ignored");
    return "";
}

}  // namespace

std::string AdSettings::GameId(const std::string& dataDir) {
    // A variable that is set settles the matter: if it is refused, the file is not tried.
    if (const std::string env = EnvironmentSetting(kEnvVar); !env.empty()) return Checked(env, std::string("$") + kEnvVar);
    if (dataDir.empty()) return "";
    const std::filesystem::path file = std::filesystem::path(dataDir) / kFileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return "";
    std::ifstream in(file);
    // Exceptions are off and comments are allowed; a syntax error gives a discarded value, caught
    // below.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false, true);
    if (j.is_discarded() || !j.is_object() || !j.contains("gameId") || !j["gameId"].is_string()) {
        Log::Warning("advert settings " + file.string() + " do not read as {\"gameId\": \"...\"}; no game identifier");
        return "";
    }
    return Checked(j["gameId"].get<std::string>(), file.string());
}

}  // namespace tv
