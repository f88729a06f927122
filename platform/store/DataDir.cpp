/*
 * Picks the directory for written files by falling through a flag and environment variables,
 * creates directories on request and formats UTC stamps; nothing is cached, so each call reads the
 * environment or clock afresh.
 */
#include "platform/store/DataDir.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace tv {

namespace {
std::string Env(const char* name) {
    // getenv gives null for an unset name, which must not reach std::string.
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
}  // namespace

std::string ResolveDataDir(const std::string& flagValue) {
    if (!flagValue.empty()) return flagValue;
    if (std::string dir = Env("THORNVALE_DATA_DIR"); !dir.empty()) return dir;
    // Unlike the two choices above, used as given, this base gets a subdirectory: /data becomes
    // /data/thornvale.
    if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty()) return xdg + "/thornvale";
    if (std::string home = Env("HOME"); !home.empty()) return home + "/.local/share/thornvale";
    // No home at all (a bare service account): the working directory is all there is.
    return "thornvale-data";
}

bool EnsureDirectory(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    std::filesystem::create_directories(path, ec);
    if (ec || !std::filesystem::is_directory(path)) {
        error = "cannot make the directory " + path + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    return true;
}

std::string UtcFileStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The stamp takes 16 characters plus the terminator.
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

std::string EnvironmentSetting(const char* name) { return name ? Env(name) : std::string(); }

}  // namespace tv
