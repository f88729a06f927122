/*
 * Shows the shared settings as lines of text and changes them from buttons. Each value button
 * edits the values in tv::Settings in place, then goes through Changed, which commits them and
 * rewrites the texts, so this class keeps no copy of its own. OpenFrom remembers the canvas it
 * hid, and BackButton brings it back.
 */
#include "ui/SettingsCanvas.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Math.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/store/Settings.h"

namespace Thornvale {

namespace {

std::string OnOff(bool on) { return on ? "on" : "off"; }

void SetText(const tv::Ref<tv::Text>& text, const std::string& value) {
    if (tv::Text* t = text.Get()) t->text = value;
}

// Steps land on whole multiples of the step, so ten presses up and ten down come back exactly.
float Stepped(float value, float step, int direction) {
    // A zero step would divide by zero and a negative one would reverse the buttons, so both leave
    // the value alone.
    if (step <= 0.0f) return value;
    // A value between steps snaps to the grid as it moves: with step 5, 62 goes up to round(12.4 +
    // 1) * 5 = 65 and down to round(12.4 - 1) * 5 = 55.
    return std::round(value / step + static_cast<float>(direction)) * step;
}

}  // namespace

void SettingsCanvas::OnStart() {
    CanvasScript::OnStart();
    ShowValues();
}

void SettingsCanvas::OpenFrom(tv::Canvas* from) {
    from_ = from;
    if (from) from->Show(false);
    // Refreshes the texts before the canvas appears, since the settings may have changed since
    // they were last written.
    ShowValues();
    OpenCanvcas();
}

void SettingsCanvas::VolumeButton(int direction) {
    tv::SettingsValues& v = tv::Settings::Shared().values();
    v.volume = Stepped(v.volume, volumeStep, direction);
    Changed();
}

void SettingsCanvas::SensitivityButton(int direction) {
    tv::SettingsValues& v = tv::Settings::Shared().values();
    v.lookSensitivity = Stepped(v.lookSensitivity, sensitivityStep, direction);
    Changed();
}

void SettingsCanvas::FieldOfViewButton(int direction) {
    tv::SettingsValues& v = tv::Settings::Shared().values();
    v.fieldOfView = Stepped(v.fieldOfView, fieldOfViewStep, direction);
    Changed();
}

void SettingsCanvas::InvertLookButton() {
    tv::SettingsValues& v = tv::Settings::Shared().values();
    v.invertLook = !v.invertLook;
    Changed();
}

void SettingsCanvas::FrameRateButton() {
    tv::SettingsValues& v = tv::Settings::Shared().values();
    v.showFrameRate = !v.showFrameRate;
    Changed();
}

void SettingsCanvas::BackButton() {
    CloseCanvas();
    // The canvas may have been destroyed meanwhile, or none was given; then Back only closes this
    // screen.
    if (tv::Canvas* from = from_.Get()) from->Show(true);
    from_ = nullptr;
}

void SettingsCanvas::Changed() {
    tv::Settings::Shared().Commit();
    // Runs after Commit, so the texts show the values as the store holds them then.
    ShowValues();
}

void SettingsCanvas::ShowValues() {
    const tv::SettingsValues& v = tv::Settings::Shared().values();
    char sensitivity[32];
    // std::to_string would print six decimals; snprintf gives one and cuts off anything too long
    // for the buffer.
    std::snprintf(sensitivity, sizeof sensitivity, "%.1f", v.lookSensitivity);
    // Rounded, not truncated, because a stepped float can fall just short: 0.7999 still reads 80%.
    SetText(volumeText, "Sound volume: " + std::to_string(tv::RoundToInt(v.volume * 100.0f)) + "%");
    SetText(sensitivityText, std::string("Look sensitivity: ") + sensitivity);
    SetText(fieldOfViewText, "Field of view: " + std::to_string(tv::RoundToInt(v.fieldOfView)));
    SetText(invertLookText, "Invert look: " + OnOff(v.invertLook));
    SetText(frameRateText, "Show frame rate: " + OnOff(v.showFrameRate));
}

namespace {
const bool registered = tv::RegisterComponent<SettingsCanvas>("SettingsCanvas", [](auto& t) {
    t.Field("volumeText", &SettingsCanvas::volumeText);
    t.Field("sensitivityText", &SettingsCanvas::sensitivityText);
    t.Field("invertLookText", &SettingsCanvas::invertLookText);
    t.Field("fieldOfViewText", &SettingsCanvas::fieldOfViewText);
    t.Field("frameRateText", &SettingsCanvas::frameRateText);
    t.Field("volumeStep", &SettingsCanvas::volumeStep);
    t.Field("sensitivityStep", &SettingsCanvas::sensitivityStep);
    t.Field("fieldOfViewStep", &SettingsCanvas::fieldOfViewStep);
    t.Handler("VolumeButton", &SettingsCanvas::VolumeButton);
    t.Handler("SensitivityButton", &SettingsCanvas::SensitivityButton);
    t.Handler("FieldOfViewButton", &SettingsCanvas::FieldOfViewButton);
    t.Handler("InvertLookButton", &SettingsCanvas::InvertLookButton);
    t.Handler("FrameRateButton", &SettingsCanvas::FrameRateButton);
    t.Handler("BackButton", &SettingsCanvas::BackButton);
});
}  // namespace

}  // namespace Thornvale
