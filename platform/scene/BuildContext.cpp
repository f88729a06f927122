#include "platform/scene/BuildContext.h"

#include "platform/core/Scene.h"

namespace tv {

SceneObject* BuildContext::FindObject(const std::string& path) const {
    if (templateRoot_) {
        if (path == "." || path == templateRoot_->name) return templateRoot_;
        if (path.rfind("./", 0) == 0) return templateRoot_->FindChild(path.substr(2));
        if (SceneObject* o = templateRoot_->FindChild(path)) return o;
        const std::string prefix = templateRoot_->name + "/";
        if (path.rfind(prefix, 0) == 0) return templateRoot_->FindChild(path.substr(prefix.size()));
        return nullptr;
    }
    return scene_->Find(path);
}

void BuildContext::Defer(std::function<bool(BuildContext&)> fixup) {
    deferred_.push_back({objectPath, field, std::move(fixup)});
}

bool BuildContext::RunDeferred() {
    auto fixups = std::move(deferred_);
    deferred_.clear();
    for (Fixup& f : fixups) {
        objectPath = f.objectPath;
        field = f.field;
        if (!f.run(*this)) return false;
    }
    return !failed();
}

bool BuildContext::Fail(const std::string& message) {
    if (!error_.empty()) return false;
    error_ = (file_.empty() ? std::string("<code>") : file_) + ": " + (objectPath.empty() ? "<root>" : objectPath);
    if (!field.empty()) error_ += ": " + field;
    error_ += ": " + message;
    return false;
}

}  // namespace tv
