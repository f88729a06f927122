#pragma once
// A day/night element: one time of day's light, sky colour, cloud colour and ambient sound.
// At its own hours it fades itself in or out over one game hour; once fully on it makes its
// time of day the world's and tells the creature population.
#include <cstdint>
#include <memory>

#include "platform/audio/SoundSource.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "common/TimesOfDayEnum.h"

namespace Thornvale {

class TimeOfDay : public tv::Component {
public:
    TimesOfDayEnum timeOfDay = TimesOfDayEnum::Day;
    tv::Ref<tv::Light> dirLight;
    tv::Color skyColor{0.45f, 0.65f, 0.9f, 1.0f};
    tv::Color cloudColor{1.0f, 1.0f, 1.0f, 1.0f};
    tv::Ref<tv::Camera> skyCamera;
    std::shared_ptr<tv::Material> cloudMaterial;
    int32_t onTime = 0;
    int32_t offTime = 16;
    tv::Ref<tv::SoundSource> audioS;
    // A fade of this element is under way.
    bool changing = false;

    static constexpr int kFadeSteps = 20;
    static constexpr float kFadeStepSeconds = 0.5f;
    static constexpr float kColorPull = 0.15f;

    // The world offers its hour and current time of day; this may start a fade.
    void CheckTime(int32_t hour, TimesOfDayEnum time);
    // Switches on or off at once. A fade under way is ended first, so the switch stands.
    void SetInstantly(bool b);

private:
    // The fade: 20 steps of 0.5 s of game time, then the final switch.
    tv::Task Enable(bool b);
    void Switch(bool b);

    tv::TaskId fade_ = 0;
};

}  // namespace Thornvale
