/*
 * Carries out changes to one object's place in the tree, its active flag, layer and components,
 * and reports them to the owning Scene. Parent links, child lists and the scene's root list are
 * changed together, so an object is listed either under its parent or among the roots. Setters
 * write the new state first and notify the scene afterwards, and a call that changes nothing
 * returns without notifying. Physics counts are kept summed up the parent chain, so reparenting
 * has to carry them along.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace tv {

const LifetimeToken& LifetimeOf(const SceneObject* object) { return object->lifetime(); }
const LifetimeToken& LifetimeOf(const Component* component) {
    // A component not yet on an object (a Ref made in its constructor) has nothing to follow.
    static const LifetimeToken kNever = std::make_shared<Lifetime>(Lifetime{false});
    return component->object_ ? component->object_->lifetime() : kNever;
}

SceneObject::SceneObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(&scene), transform_(*this), life_(std::make_shared<Lifetime>()) {}

SceneObject::~SceneObject() {
    // Cleared before the components go, so their destructors already find this object dead through
    // its token. Holders of the shared token can still read it afterwards.
    life_->alive = false;
    // Newest first, the reverse of how they were added.
    while (!components_.empty()) components_.pop_back();
}

void SceneObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // Children keep their own flags, yet their effective activity may change with this one, so the
    // whole subtree is refreshed.
    scene_->RefreshHooksBelow(*this);
    scene_->NoteActiveChanged(*this);
}

void SceneObject::SetLayer(int layer) {
    if (layer == layer_) return;
    if (layer < 0 || layer > 31) {
        Log::Warning("layer " + std::to_string(layer) + " for \"" + Path() + "\" is not 0 to 31; it stays on " +
                     std::to_string(layer_));
        return;
    }
    layer_ = layer;
    scene_->NoteLayerChanged(*this);
}

bool SceneObject::IsActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (!o->active_) return false;
    }
    return true;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this) return;
    // Refuse to make an object its own ancestor.
    for (const SceneObject* p = parent; p; p = p->parent_) {
        if (p == this) return;
    }
    // Read while the old parent is still linked, since the world pose depends on the parents.
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    // Moving a subtree that counts 3 from a parent with 5 to one with 1 leaves 2 and 4; an
    // ancestor of both loses 3 and gets them back below.
    for (SceneObject* p = parent_; p; p = p->parent_) p->physicsBelow_ -= physicsBelow_;
    if (parent_) {
        std::erase(parent_->children_, this);
    } else {
        std::erase(scene_->roots_, this);
    }
    parent_ = parent;
    ++scene_->lineageVersion_;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        scene_->roots_.push_back(this);
    }
    for (SceneObject* p = parent_; p; p = p->parent_) p->physicsBelow_ += physicsBelow_;
    if (keepWorldPose) {
        transform_.SetPositionAndRotation(pos, rot);
    } else {
        // The local pose stays as it was, but a new parent can shift the world pose, so the change
        // is reported by hand.
        NoteTransformChanged();
    }
    scene_->RefreshHooksBelow(*this);
    scene_->NoteActiveChanged(*this);
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* c : children_) {
        if (c->IsDestroyed() || c->name != head) continue;
        if (slash == std::string_view::npos) return c;
        // Same-named siblings are tried in turn: for "Arm/Hand", a first "Arm" without a "Hand"
        // does not end the search.
        if (SceneObject* found = c->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::string SceneObject::Path() const {
    std::string path = name;
    for (const SceneObject* p = parent_; p; p = p->parent_) path = p->name + "/" + path;
    return path;
}

Component& SceneObject::AdoptComponent(std::unique_ptr<Component> component, std::string typeName, uint32_t hooks,
                                       bool runCreate) {
    Component& c = *component;
    c.object_ = this;
    c.typeName_ = std::move(typeName);
    c.hooks_ = hooks;
    components_.push_back(std::move(component));
    // Runs once the owner, hooks and list place are set, and before OnCreate.
    scene_->Register(c);
    if (runCreate) scene_->RunCreate(c);
    return c;
}

void SceneObject::AddPhysicsComponents(int delta) {
    // A negative delta wraps in unsigned arithmetic and so subtracts: 3 plus -1 gives 2.
    physicsOwn_ += delta;
    physicsBelow_ += delta;
    // Objects being freed have left their parents' counts already (and those parents may be
    // gone before them, as in the scene's teardown).
    if (scene_->freeingObjects_ || scene_->tearingDown_) return;
    for (SceneObject* p = parent_; p; p = p->parent_) p->physicsBelow_ += delta;
}

// Leaves the stamp and the scene's changed transforms alone, so physics is not told of a pose it
// set itself.
void SceneObject::NoteQuietMove() {
    if (reportMoves) scene_->NoteWatchedMove(*this);
}

void SceneObject::NoteTransformChanged() {
    ++transformStamp;
    scene_->NoteTransformChanged(*this);
    if (reportMoves) scene_->NoteWatchedMove(*this);
}

}  // namespace tv
