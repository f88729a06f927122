#pragma once
// What building objects from data needs while it runs: where it is (file, object path, field)
// for messages, how object paths resolve, and the reference fixups that wait until every
// object of the tree exists.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Assets.h"

namespace tv {

class Scene;
class SceneObject;

class BuildContext {
public:
    BuildContext(Scene& scene, std::string file) : scene_(&scene), file_(std::move(file)) {}

    Scene& scene() const { return *scene_; }
    const std::string& file() const { return file_; }
    // Objects read from included files name their own file in messages.
    void SetFile(const std::string& file) { file_ = file; }

    // Where we are, for messages.
    std::string objectPath;
    std::string field;

    // Inside a template, paths resolve from its root ("." is the root itself, "Arm/Hand" a
    // descendant); in a scene, from the scene's root objects.
    void SetTemplateRoot(SceneObject* root) { templateRoot_ = root; }
    SceneObject* templateRoot() const { return templateRoot_; }
    SceneObject* FindObject(const std::string& path) const;

    // A fixup that runs once the whole tree exists; it returns false after calling Fail.
    void Defer(std::function<bool(BuildContext&)> fixup);
    bool RunDeferred();

    // Records the first error, with the file, object path and field; always returns false.
    bool Fail(const std::string& message);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& path) {
        std::string err;
        auto asset = Assets::Get<T>(path, err);
        if (!asset) Fail(err);
        return asset;
    }

private:
    struct Fixup {
        std::string file;
        std::string objectPath;
        std::string field;
        std::function<bool(BuildContext&)> run;
    };
    Scene* scene_;
    std::string file_;
    SceneObject* templateRoot_ = nullptr;
    std::vector<Fixup> deferred_;
    std::string error_;
};

}  // namespace tv
