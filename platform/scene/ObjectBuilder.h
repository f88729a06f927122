#pragma once
// Builds live objects from data: a template clone, or the root objects of a scene. Every field
// is set and every reference resolved before any OnCreate runs; OnCreate then runs inside the
// call, in creation order (types that ask to come after others come later). A failure leaves
// nothing behind and gives one message naming the file, the object path and the field.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Template.h"

namespace tv {

class Scene;
class SceneObject;

class ObjectBuilder {
public:
    // A clone of `templ` whose root sits at `position` and `rotation` (world), optionally under
    // `parent`. Returns nullptr on failure, with `error` set (and a warning logged).
    static SceneObject* Clone(Scene& scene, const Template& templ, const Vec3& position, const Quat& rotation,
                              SceneObject* parent = nullptr, std::string* error = nullptr);

    // The root objects of a scene, built as one tree so their references can point at each
    // other. Returns false with `error` set on failure.
    static bool BuildRoots(Scene& scene, const std::vector<ObjectDesc>& roots, const std::string& file,
                           std::string& error);

    // Dry runs: build into a scratch scene with every field set and every reference resolved,
    // but no OnCreate, so bad data shows up before anything real is touched.
    static bool CheckTemplate(const Template& templ, std::string& error);
    static bool CheckRoots(const std::vector<ObjectDesc>& roots, const std::string& file, std::string& error);

    // The scene whose components are running OnCreate inside a load, or nullptr. During a
    // scene switch the engine has no current scene yet, so a clone with no parent lands here.
    static Scene* SceneBeingBuilt();
};

// Clones into the current scene of the running engine (or the scene being loaded, while its
// components are being created).
SceneObject* Clone(const Template& templ, const Vec3& position, const Quat& rotation, SceneObject* parent = nullptr);
SceneObject* Clone(const Template* templ, const Vec3& position, const Quat& rotation, SceneObject* parent = nullptr);

}  // namespace tv
