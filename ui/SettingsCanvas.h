#pragma once
// The settings screen, opened from the main menu and from the pause screen: sound volume, look
// sensitivity, inverted look, field of view and the frame rate display. Every press applies
// the change at once and writes the settings file; Back shows the screen it was opened from.
#include <string>

#include "platform/core/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "ui/CanvasScript.h"

namespace Thornvale {

class SettingsCanvas : public CanvasScript {
public:
    tv::Ref<tv::Text> volumeText;
    tv::Ref<tv::Text> sensitivityText;
    tv::Ref<tv::Text> invertLookText;
    tv::Ref<tv::Text> fieldOfViewText;
    tv::Ref<tv::Text> frameRateText;
    // How far one press of - or + moves each value.
    float volumeStep = 0.1f;
    float sensitivityStep = 0.1f;
    float fieldOfViewStep = 5.0f;

    void OnStart() override;

    // Hides `from` and shows the settings; Back shows `from` again.
    void OpenFrom(tv::Canvas* from);

    // Buttons; the argument is -1 for the minus button and +1 for the plus one.
    void VolumeButton(int direction);
    void SensitivityButton(int direction);
    void FieldOfViewButton(int direction);
    void InvertLookButton();
    void FrameRateButton();
    void BackButton();

    // Writes the current values into the texts.
    void ShowValues();

private:
    void Changed();
    tv::Ref<tv::Canvas> from_;
};

}  // namespace Thornvale
