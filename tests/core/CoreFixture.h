#pragma once
// A running engine with one empty scene in a fresh process state, for the engine-core suites.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/FreshProcessFixture.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace tvtest {

class CoreFixture : public FreshProcessFixture {
protected:
    CoreFixture() { engine.SetScene(std::make_unique<tv::Scene>("test")); }
    ~CoreFixture() override { engine.SetScene(nullptr); }

    tv::Scene& scene() { return *engine.scene(); }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) engine.RunFrame(dt);
    }

    tv::Engine engine;
};

}  // namespace tvtest
