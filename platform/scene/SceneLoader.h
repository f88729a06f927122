#pragma once
// Loads scenes from assets/scenes/<name>.json. Every file is read and every object checked
// (a dry-run build) before the running scene is touched, so a bad file never leaves a
// half-built scene: it gives one message naming the file, the object path and the field.
// The switch itself happens at the end of a frame: the old scene is freed first, then the
// new one is built (its settings applied, then its objects, OnCreate in creation order), so
// the new scene's managers find the old ones gone.
#include <memory>
#include <string>

#include "platform/core/Scene.h"
#include "platform/scene/SceneFileReader.h"
#include "platform/scene/SceneLoadOperation.h"

namespace tv {

class Engine;

class SceneLoader {
public:
    // Reads and checks the scene now; the current scene is replaced at the end of this frame.
    // On a bad file nothing changes and false comes back with `error` set; without `error` the
    // failure is logged and the engine asked to quit.
    static bool LoadNow(const std::string& name, std::string* error = nullptr);

    // Reads the files over the coming frames, then switches. A failure logs the message,
    // ends the operation with failed() set and asks the engine to quit.
    static std::shared_ptr<SceneLoadOperation> LoadInBackground(const std::string& name);

    // Start-up: reads, checks and builds the scene as the engine's current scene right away.
    // False with `error` set on a bad file (the engine is left with an empty scene).
    static bool StartIn(Engine& engine, const std::string& name, std::string& error);

    // Reads and checks, without building anything.
    static bool Prepare(const std::string& name, SceneData& out, std::string& error);
    // Builds checked data into a fresh scene: settings first, then the objects.
    static std::unique_ptr<Scene> BuildFrom(const SceneData& data, std::string& error);
};

}  // namespace tv
