#pragma once
// Where the files the game writes live: --data-dir, else $THORNVALE_DATA_DIR, else
// $XDG_DATA_HOME/thornvale, else ~/.local/share/thornvale.
#include <string>

namespace tv {

// The data directory for a --data-dir value (empty when the flag was not given). Empty
// environment variables count as unset.
std::string ResolveDataDir(const std::string& flagValue = "");

// A deployment setting from the environment variable `name`; empty when unset or empty. The
// environment is read here and in the data directory's lookup only.
std::string EnvironmentSetting(const char* name);

// Makes the directory and its parents when missing; false (with `error` set) when it cannot.
bool EnsureDirectory(const std::string& path, std::string& error);

// The current UTC time as a file-name stamp, 20240131T235959Z: it sorts as it happened and has
// no characters a file system refuses.
std::string UtcFileStamp();

}  // namespace tv
