/*
 * Links the whole day/night set-up in code, so a suite only has to change fields and step time.
 * The constructor installs a scene first, since every object after it is created through scene(),
 * and makes the camera and cloud material before the two elements that share them. Tests then act
 * on world, day or night directly and let Frames carry the effect through the engine.
 */
#pragma once
// A running engine with a world manager, a creature population and the two day/night elements
// (day 0 to 15, night 16 to 23), built in code with their lights, sounds, sky camera and cloud
// material.
#include <memory>

#include <gtest/gtest.h>

#include "core/FreshProcessFixture.h"
#include "creatures/MobManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "world/TimeOfDay.h"
#include "world/WorldManager.h"

namespace worldtest {

inline const tv::Color kDaySky{0.5f, 0.7f, 1.0f, 1.0f};
inline const tv::Color kNightSky{0.02f, 0.02f, 0.1f, 1.0f};
inline const tv::Color kDayCloud{1.0f, 1.0f, 1.0f, 1.0f};
inline const tv::Color kNightCloud{0.2f, 0.2f, 0.3f, 1.0f};

class WorldFixture : public tvtest::FreshProcessFixture {
protected:
    WorldFixture() {
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        camera = &scene().CreateObject("SkyCamera").AddComponent<tv::Camera>();
        cloud = std::make_shared<tv::Material>();
        mobs = &scene().CreateObject("Mobs").AddComponent<Thornvale::MobManager>();
        // A population with nothing to place: these suites look at what it is told.
        mobs->spawnDensity = 0.0f;
        mobs->neutralsConst = 0;
        world = &scene().CreateObject("World").AddComponent<Thornvale::WorldManager>();
        // The off hour is the first one outside the span: day covers 0 to 15 and goes off at 16,
        // while night covers 16 to 23 and goes off at 0, after the wrap.
        day = &MakeElement("Day", Thornvale::TimesOfDayEnum::Day, 0, 16, kDaySky, kDayCloud);
        night = &MakeElement("Night", Thornvale::TimesOfDayEnum::Night, 16, 0, kNightSky, kNightCloud);
        world->timeOfDays = {day, night};
    }
    // This body runs before any member is destroyed, so the scene is dropped while the cloud
    // material, the clip and the engine still exist.
    ~WorldFixture() override { engine.SetScene(nullptr); }

    // Light and sound start at zero, so whatever level a test reads later was put there by the
    // element.
    Thornvale::TimeOfDay& MakeElement(const char* name, Thornvale::TimesOfDayEnum time, int on, int off,
                                      tv::Color sky, tv::Color cloudColor) {
        tv::SceneObject& o = scene().CreateObject(name);
        auto& light = o.AddComponent<tv::Light>();
        light.intensity = 0.0f;
        auto& sound = o.AddComponent<tv::SoundSource>();
        sound.volume = 0.0f;
        sound.clip = ambience;
        sound.loop = true;
        auto& e = o.AddComponent<Thornvale::TimeOfDay>();
        e.timeOfDay = time;
        e.onTime = on;
        e.offTime = off;
        e.skyColor = sky;
        e.cloudColor = cloudColor;
        e.dirLight = &light;
        e.audioS = &sound;
        e.skyCamera = camera;
        e.cloudMaterial = cloud;
        return e;
    }

    tv::Scene& scene() { return *engine.scene(); }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) engine.RunFrame(dt);
    }
    float Light(Thornvale::TimeOfDay* e) const { return e->dirLight->intensity; }
    tv::SoundSource& Sound(Thornvale::TimeOfDay* e) const { return *e->audioS; }

    tv::Engine engine;
    // These raw pointers belong to objects of the current scene; a test that installs another
    // scene has to take new ones.
    tv::Camera* camera = nullptr;
    std::shared_ptr<tv::Material> cloud;
    // Filled by a member initialiser, so the clip exists before the constructor body hands it to
    // MakeElement.
    std::shared_ptr<tv::SoundClip> ambience = [] {
        auto clip = std::make_shared<tv::SoundClip>();
        clip->samples.assign(tv::SoundClip::kSampleRate, 0);
        return clip;
    }();
    Thornvale::MobManager* mobs = nullptr;
    Thornvale::WorldManager* world = nullptr;
    Thornvale::TimeOfDay* day = nullptr;
    Thornvale::TimeOfDay* night = nullptr;
};

}  // namespace worldtest
