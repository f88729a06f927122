#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ObjectBuilder.h"
#include "platform/scene/SceneSettings.h"

namespace tv {

namespace {

// A background load moves through these, one stage step per frame.
enum class Stage { Reading, Checking, Switching };

struct Background {
    explicit Background(const std::string& name) : reader(name) {}
    SceneFileReader reader;
    Stage stage = Stage::Reading;
    SceneData data;
    int serviceId = 0;
};

bool ApplySettings(Scene& scene, const SceneData& data, std::string& error) {
    std::string err;
    if (SceneSettings::Apply(scene, data.settings, err)) return true;
    error = data.file + ": " + err;
    return false;
}

// Settings and objects go into a scratch scene with no OnCreate, so nothing real is touched.
bool Check(const SceneData& data, std::string& error) {
    try {
        Scene scratch("check " + data.name);
        if (!ApplySettings(scratch, data, error)) return false;
        return ObjectBuilder::CheckRoots(data.roots, data.file, error);
    } catch (const std::exception& e) {
        error = data.file + ": " + e.what();
        return false;
    }
}

void ReportFailure(const std::string& name, const std::string& error) {
    Log::Warning("cannot load scene \"" + name + "\": " + error);
    if (Engine* engine = Engine::Current()) engine->quitRequested = true;
}

// Frees the old scene and builds the checked one in its place, at the end of the frame.
void RequestSwitch(Engine& engine, std::shared_ptr<const SceneData> data, std::function<void()> switched) {
    engine.RequestSceneSwitch([data, switched]() -> std::unique_ptr<Scene> {
        std::string error;
        std::unique_ptr<Scene> scene = SceneLoader::BuildFrom(*data, error);
        if (!scene) {
            // Only reachable if the data changed its meaning since the check; an empty scene
            // is still better than a half-built one.
            ReportFailure(data->name, error);
            scene = std::make_unique<Scene>(data->name);
        }
        if (switched) switched();
        return scene;
    });
}

}  // namespace

bool SceneLoader::Prepare(const std::string& name, SceneData& out, std::string& error) {
    if (!SceneFileReader::Read(name, out, error)) return false;
    return Check(out, error);
}

std::unique_ptr<Scene> SceneLoader::BuildFrom(const SceneData& data, std::string& error) {
    auto scene = std::make_unique<Scene>(data.name);
    if (!ApplySettings(*scene, data, error)) return nullptr;
    if (!ObjectBuilder::BuildRoots(*scene, data.roots, data.file, error)) return nullptr;
    // Physics builds its world of scenery now, inside the loading, not on the first frames of play.
    scene->NoteLoaded();
    return scene;
}

bool SceneLoader::LoadNow(const std::string& name, std::string* error) {
    std::string err;
    Engine* engine = Engine::Current();
    auto data = std::make_shared<SceneData>();
    if (!engine) err = "no engine is running";
    else Prepare(name, *data, err);
    if (!err.empty()) {
        // A caller that takes the error handles it (the console); otherwise the game cannot go on.
        if (error) {
            *error = err;
        } else {
            ReportFailure(name, err);
        }
        return false;
    }
    RequestSwitch(*engine, std::move(data), nullptr);
    return true;
}

std::shared_ptr<SceneLoadOperation> SceneLoader::LoadInBackground(const std::string& name) {
    auto op = std::make_shared<SceneLoadOperation>(name);
    Engine* engine = Engine::Current();
    if (!engine) {
        op->error_ = "no engine is running";
        op->done_ = true;
        ReportFailure(name, op->error_);
        return op;
    }
    auto state = std::make_shared<Background>(name);
    auto fail = [engine, op, state](const std::string& error) {
        op->error_ = error;
        op->done_ = true;
        engine->RemoveFrameService(state->serviceId);
        ReportFailure(op->sceneName(), error);
    };
    state->serviceId = engine->AddFrameService([engine, op, state, fail] {
        Background& bg = *state;
        switch (bg.stage) {
            case Stage::Reading: {
                if (!bg.reader.Step()) return fail(bg.reader.error());
                // One share per file, and one more for the check; it never goes back.
                const float share = 0.9f * static_cast<float>(bg.reader.filesRead()) /
                                    static_cast<float>(bg.reader.filesKnown() + 1);
                op->progress_ = std::max(op->progress_, share);
                if (bg.reader.done()) bg.stage = Stage::Checking;
                return;
            }
            case Stage::Checking: {
                bg.data = bg.reader.Take();
                std::string error;
                if (!Check(bg.data, error)) return fail(error);
                op->progress_ = 0.9f;
                bg.stage = Stage::Switching;
                return;
            }
            case Stage::Switching:
                // A frame after reaching 0.9, so whoever shows the progress shows it full.
                engine->RemoveFrameService(bg.serviceId);
                RequestSwitch(*engine, std::make_shared<const SceneData>(std::move(bg.data)), [op] { op->done_ = true; });
                return;
        }
    });
    return op;
}

bool SceneLoader::StartIn(Engine& engine, const std::string& name, std::string& error) {
    SceneData data;
    if (!Prepare(name, data, error)) {
        engine.SetScene(std::make_unique<Scene>(name));
        return false;
    }
    // The new scene is the engine's current one while its components are created.
    engine.SetScene(std::make_unique<Scene>(data.name));
    Scene& scene = *engine.scene();
    if (!ApplySettings(scene, data, error) || !ObjectBuilder::BuildRoots(scene, data.roots, data.file, error)) {
        engine.SetScene(std::make_unique<Scene>(data.name));
        return false;
    }
    return true;
}

}  // namespace tv
