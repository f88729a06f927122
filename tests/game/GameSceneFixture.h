#pragma once
// What the game-side suites share: a headless engine with quiet logging and a fresh clock,
// root objects built from a scene file's "objects", and lookups of components and live objects
// by name.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/FreshProcessFixture.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/scene/AssetFiles.h"
#include "platform/scene/ObjectBuilder.h"
#include "platform/scene/ObjectDescReader.h"

namespace gametest {

class GameSceneFixture : public tvtest::FreshProcessFixture {
protected:
    ~GameSceneFixture() override { engine.SetScene(nullptr); }

    tv::Scene& scene() { return *engine.scene(); }

    // Builds the root objects of `file` (under assets/) into the current scene; false, with the
    // failure added to the test, when the file does not read or build.
    bool BuildObjects(const std::string& file) {
        nlohmann::json j;
        std::string error;
        if (!tv::AssetFiles::ReadJson(file, j, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        tv::ObjectDescReader reader(file);
        std::vector<tv::ObjectDesc> roots;
        if (!reader.ReadObjectList(j["objects"], roots)) {
            ADD_FAILURE() << reader.error();
            return false;
        }
        if (!tv::ObjectBuilder::BuildRoots(scene(), roots, file, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        return true;
    }

    // The component at `path`; a missing one fails the test here rather than crashing it later.
    template <class T>
    T& Get(const std::string& path) {
        tv::SceneObject* o = scene().Find(path);
        T* c = o ? o->GetComponent<T>() : nullptr;
        if (!c) {
            ADD_FAILURE() << "no component at " << path;
            throw std::runtime_error("no component at " + path);
        }
        return *c;
    }

    // Objects named `name` that are not destroyed.
    int Count(const std::string& name) {
        int n = 0;
        for (tv::SceneObject* o : scene().AllObjects()) n += (o->name == name && !o->IsDestroyed()) ? 1 : 0;
        return n;
    }

    tv::Engine engine;
};

}  // namespace gametest
