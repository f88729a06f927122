#pragma once
// A service that lives with one scene and takes part in its frame (physics is one).
#include <span>

namespace tv {

class SceneObject;
class Component;

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // One fixed step of `step` seconds, after every OnPhysicsStep of the step.
    virtual void Step(float step) {}
    // The objects are about to be freed (the scene still holds them, their refs still read alive).
    virtual void OnObjectsDestroyed(std::span<SceneObject* const> objects) {}
    // An object was marked for destruction, and everything below it with it (they stay until
    // the end of the frame).
    virtual void OnMarkedForDestruction(SceneObject& object) {}
    // An object's active flag changed (it or one of its parents).
    virtual void OnActiveChanged(SceneObject& object) {}
    // An object's own layer changed (not its children's: each object has its own).
    virtual void OnLayerChanged(SceneObject& object) {}
    // The scene's objects are all built (still inside the loading): build what can be built ahead.
    virtual void OnLoaded() {}
};

}  // namespace tv
