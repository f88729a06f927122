/*
 * Moves one element between off and on, either by a timed fade that starts at a set hour or in a
 * single step. Both ways end in Switch, which writes exact final values whatever the fade reached.
 * Switching on also sets the world's current time and tells the creature population; switching off
 * only stops the sound and darkens the light. While changing is set no second fade starts, and
 * fade_ holds the task SetInstantly has to stop.
 */
#include "world/TimeOfDay.h"

#include "common/TimeOfDayReceiver.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/EnumNames.h"
#include "world/WorldManager.h"

namespace Thornvale {

namespace {
tv::Color PullTowards(const tv::Color& current, const tv::Color& target, float fraction) {
    return current + fraction * (target - current);
}
}  // namespace

void TimeOfDay::CheckTime(int32_t hour, TimesOfDayEnum time) {
    if (changing) return;
    // Once the fade in has ended, the world's time equals this element's, so later checks within
    // the same hour do not start it again.
    if (hour == onTime && timeOfDay != time) {
        fade_ = StartTask(Enable(true));
    } else if (hour == offTime && timeOfDay == time) {
        fade_ = StartTask(Enable(false));
    }
}

tv::Task TimeOfDay::Enable(bool b) {
    changing = true;
    // Twenty steps of 0.05 take the light from 0 to 1, and half of each step takes the volume from
    // 0 to 0.5, the values Switch sets.
    const float step = b ? 0.05f : -0.05f;
    if (b && audioS) audioS->Play();
    for (int i = 0; i < kFadeSteps; ++i) {
        if (dirLight) dirLight->intensity += step;
        if (b) {
            // Each step closes 15% of the gap that is left, so about 4% remains after 20 steps and
            // Switch makes the final small jump.
            if (skyCamera) skyCamera->backgroundColor = PullTowards(skyCamera->backgroundColor, skyColor, kColorPull);
            if (cloudMaterial) cloudMaterial->color = PullTowards(cloudMaterial->color, cloudColor, kColorPull);
        }
        if (audioS) audioS->volume += step * 0.5f;
        co_await tv::WaitSeconds(kFadeStepSeconds);
    }
    // Cleared before Switch, which calls into other objects: a SetInstantly made from there must
    // not stop the task it is running in.
    fade_ = 0;
    Switch(b);
    changing = false;
}

void TimeOfDay::SetInstantly(bool b) {
    // A respawn or a sleep during a change of day and night: the fade would otherwise finish
    // later and bring back the time of day this switch turned away.
    if (changing) {
        if (fade_ != 0) StopTask(fade_);
        fade_ = 0;
        changing = false;
    }
    Switch(b);
}

void TimeOfDay::Switch(bool b) {
    if (b) {
        // A fade has already started the sound, and starting it again here would interrupt it.
        if (audioS && !audioS->IsPlaying()) audioS->Play();
        if (skyCamera) skyCamera->backgroundColor = skyColor;
        if (cloudMaterial) cloudMaterial->color = cloudColor;
        if (dirLight) dirLight->intensity = 1.0f;
        if (WorldManager* world = WorldManager::Instance()) {
            world->currentTime = timeOfDay;
        } else {
            tv::Log::Warning("TimeOfDay \"" + object().name + "\": no world manager to take the time of day");
        }
        if (TimeOfDayReceiver* mobs = TimeOfDayReceiver::Registered()) {
            mobs->TImeOfDay(timeOfDay);
        } else {
            tv::Log::Warning("TimeOfDay \"" + object().name + "\": no creature population to tell the time of day");
        }
        if (audioS) audioS->volume = 0.5f;
    } else {
        if (audioS) {
            audioS->Stop();
            audioS->volume = 0.0f;
        }
        if (dirLight) dirLight->intensity = 0.0f;
    }
}

namespace {
const bool enumNames = tv::EnumNames::Register<TimesOfDayEnum>(
    {{"Day", TimesOfDayEnum::Day}, {"Night", TimesOfDayEnum::Night}});

const bool registered = tv::RegisterComponent<TimeOfDay>("TimeOfDay", [](auto& t) {
    t.Field("timeOfDay", &TimeOfDay::timeOfDay);
    t.Field("dirLight", &TimeOfDay::dirLight);
    t.Field("skyColor", &TimeOfDay::skyColor);
    t.Field("cloudColor", &TimeOfDay::cloudColor);
    t.Field("skyCamera", &TimeOfDay::skyCamera);
    t.Field("cloudMaterial", &TimeOfDay::cloudMaterial);
    t.Field("onTime", &TimeOfDay::onTime);
    t.Field("offTime", &TimeOfDay::offTime);
    t.Field("audioS", &TimeOfDay::audioS);
});
}  // namespace

}  // namespace Thornvale
