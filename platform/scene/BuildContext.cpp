/*
 * Looks up objects by path, in the template root when there is one and otherwise in the scene,
 * runs put-off steps later, and keeps the first error with its place.
 */
#include "platform/scene/BuildContext.h"

#include "platform/core/Scene.h"

namespace tv {

SceneObject* BuildContext::FindObject(const std::string& path) const {
    if (templateRoot_) {
        if (path == "." || path == templateRoot_->name) return templateRoot_;
        if (path.rfind("./", 0) == 0) return templateRoot_->FindChild(path.substr(2));
        if (SceneObject* o = templateRoot_->FindChild(path)) return o;
        // Under a root named Tree, "Tree/Leaf" is tried as a child path first and then as "Leaf".
        const std::string prefix = templateRoot_->name + "/";
        if (path.rfind(prefix, 0) == 0) return templateRoot_->FindChild(path.substr(prefix.size()));
        return nullptr;
    }
    return scene_->Find(path);
}

void BuildContext::Defer(std::function<bool(BuildContext&)> fixup) {
    deferred_.push_back({file_, objectPath, field, std::move(fixup)});
}

bool BuildContext::RunDeferred() {
    // Moved out first, so a fixup that defers another adds to a fresh list, not to the one being
    // walked.
    auto fixups = std::move(deferred_);
    deferred_.clear();
    for (Fixup& f : fixups) {
        // Fail names the place from these three, so they go back to what they were at Defer.
        file_ = f.file;
        objectPath = f.objectPath;
        field = f.field;
        if (!f.run(*this)) return false;
    }
    return !failed();
}

bool BuildContext::Fail(const std::string& message) {
    if (!error_.empty()) return false;
    // "file: object path: field: message", leaving out the parts that do not apply.
    for (const std::string* part : {&file_, &objectPath, &field}) {
        if (!part->empty()) error_ += *part + ": ";
    }
    error_ += message;
    return false;
}

}  // namespace tv
