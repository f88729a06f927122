/*
 * Keeps the process's settings in step with a JSON file and with the static settings that sound,
 * input and view hold. Loading runs file, RecordFromJson, Clamp, values_; saving runs Clamp,
 * Apply, Write, so disk and live systems get the same ranged values. The constructor only loads:
 * values reach the other systems through Shared() or Commit(). A file that exists but does not
 * load sets unreadable_, which makes the next write move it aside first.
 */
#include "platform/store/Settings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "platform/audio/AudioSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/ViewSettings.h"
#include "platform/store/DataDir.h"

namespace tv {

namespace {

// Built on the first call. Holding a pointer lets Shared() swap the object and CloseShared() empty
// it; either one ends the life of references handed out earlier.
std::unique_ptr<Settings>& SharedSlot() {
    static std::unique_ptr<Settings> slot;
    return slot;
}

// std::clamp would pass NaN through, so it is caught first. Infinity also takes the fallback, not
// the nearer limit: a sensitivity of 5 becomes 3, an infinite one becomes 1.
float ClampFinite(float v, float lo, float hi, float fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

}  // namespace

void SettingsValues::Clamp() {
    const SettingsValues defaults;
    volume = ClampFinite(volume, 0.0f, 1.0f, defaults.volume);
    lookSensitivity = ClampFinite(lookSensitivity, kMinSensitivity, kMaxSensitivity, defaults.lookSensitivity);
    fieldOfView = ClampFinite(fieldOfView, kMinFieldOfView, kMaxFieldOfView, defaults.fieldOfView);
}

Settings::Settings(std::string dataDir) : dataDir_(std::move(dataDir)), path_(dataDir_ + "/" + kFileName) {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
        loadProblem_ = "there is no " + path_ + " yet";
    } else {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        // Parsed into a local, so a record that fails halfway leaves values_ at its defaults.
        SettingsValues read;
        if (!in) {
            loadProblem_ = path_ + " cannot be read";
            unreadable_ = true;
        } else if (!RecordFromJson(text.str(), read, &error)) {
            loadProblem_ = path_ + " is not a settings file (" + error + ")";
            unreadable_ = true;
        } else {
            read.Clamp();
            values_ = read;
        }
    }
    if (!loadProblem_.empty()) Log::Warning("settings: " + loadProblem_ + "; using the defaults");
}

Settings& Settings::Shared() {
    auto& slot = SharedSlot();
    const Engine* engine = Engine::Current();
    const std::string dir = engine && !engine->dataDir.empty() ? engine->dataDir : ResolveDataDir();
    if (!slot || slot->dataDir() != dir) {
        slot = std::make_unique<Settings>(dir);
        slot->Apply();
    }
    return *slot;
}

void Settings::CloseShared() { SharedSlot().reset(); }

void Settings::Apply() const {
    AudioSettings::masterVolume = values_.volume;
    InputSettings& input = Input::settings();
    input.lookScale = values_.lookSensitivity;
    input.invertLook = values_.invertLook;
    ViewSettings::fieldOfView = values_.fieldOfView;
    ViewSettings::showFrameRate = values_.showFrameRate;
}

bool Settings::Commit() {
    values_.Clamp();
    Apply();
    return Write();
}

bool Settings::Write() {
    std::string error;
    if (!EnsureDirectory(dataDir_, error)) {
        Log::Warning("settings: " + error);
        return false;
    }
    std::error_code ec;
    if (unreadable_) {
        // What could not be read is kept for whoever wants to look at it.
        // Never over an earlier copy, even one made in the same second.
        const std::string base = path_ + ".damaged-" + UtcFileStamp();
        std::string aside = base;
        // Tries base, then base-2, base-3 and so on until a name is free.
        for (int n = 2; std::filesystem::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
        std::filesystem::rename(path_, aside, ec);
        if (ec) {
            Log::Warning("settings: cannot move the unreadable " + path_ + " aside (" + ec.message() +
                         "); it is left as it is");
            // unreadable_ stays set, so the next Commit() tries the move again before it writes
            // anything.
            return false;
        }
        Log::Warning("settings: the unreadable file was moved to " + aside);
        // Cleared right after the move: if the write below fails, a retry must not look for a file
        // that is already gone.
        unreadable_ = false;
    }
    // A whole new file, then a rename over the old one: a kill mid-write leaves the old file.
    const std::string temp = path_ + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << RecordToJson(values_) << '\n';
        // Closing flushes the buffer, so a full disk may show only here; the stream is tested
        // after it.
        out.close();
        if (!out) {
            Log::Warning("settings: cannot write " + temp);
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path_, ec);
    if (ec) {
        Log::Warning("settings: cannot replace " + path_ + ": " + ec.message());
        // remove() overwrites ec, so the rename's message has to be logged before this.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace tv
