#pragma once
// The player's settings: sound volume, look sensitivity, inverted look, field of view and the
// frame rate display. They live in settings.json in the data directory, apart from the saved
// game, so clearing the save keeps them. Read once at start; a missing or unreadable file gives
// the defaults with one warning, and an unreadable one is moved aside before the first write
// over it, never overwritten. Every change is applied at once and written at once.
//
//   tv::Settings& s = tv::Settings::Shared();   // read on first use
//   s.values().volume = 0.5f;
//   s.Commit();                                  // applied and written
#include <string>

#include "platform/store/JsonRecord.h"

namespace tv {

struct SettingsValues {
    // 0 (silent) to 1.
    float volume = 1.0f;
    // A factor on every look turn (mouse, touch, gamepad).
    float lookSensitivity = 1.0f;
    bool invertLook = false;
    // Degrees, for the player's eyes.
    float fieldOfView = 70.0f;
    bool showFrameRate = false;

    static constexpr float kMinSensitivity = 0.2f;
    static constexpr float kMaxSensitivity = 3.0f;
    static constexpr float kMinFieldOfView = 50.0f;
    static constexpr float kMaxFieldOfView = 110.0f;

    // Pulls every value into its range (a hand-edited file, a step past the end).
    void Clamp();
    bool operator==(const SettingsValues&) const = default;

    TV_JSON_RECORD(SettingsValues, volume, lookSensitivity, invertLook, fieldOfView, showFrameRate)
};

class Settings {
public:
    static constexpr const char* kFileName = "settings.json";

    // Reads `dataDir`/settings.json. Missing or unreadable: the defaults, one warning.
    explicit Settings(std::string dataDir);

    // The settings of the process, read (and applied) on first use from the running engine's
    // data directory, or the resolved default when no engine has one; read again when the
    // engine's data directory has changed since.
    static Settings& Shared();
    // Forgets the shared settings; the next Shared() reads the file again (tests).
    static void CloseShared();

    SettingsValues& values() { return values_; }
    const SettingsValues& values() const { return values_; }
    // Clamps, applies and writes. False (with a warning) when the file cannot be written; the
    // values still apply.
    bool Commit();
    // Hands the values to input, sound and view.
    void Apply() const;

    const std::string& path() const { return path_; }
    const std::string& dataDir() const { return dataDir_; }
    // Why the file gave the defaults ("" when it was read).
    const std::string& loadProblem() const { return loadProblem_; }

private:
    bool Write();

    std::string dataDir_;
    std::string path_;
    SettingsValues values_;
    std::string loadProblem_;
    // The file on disk could not be read: it is moved aside before the first write.
    bool unreadable_ = false;
};

}  // namespace tv
