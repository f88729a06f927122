#pragma once
// A scene object: a name, a transform, an active flag, a tag, a layer, children and components.
// Objects are made and destroyed through their Scene; destruction is marked at once and carried
// out at the end of the frame, children with their parent.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace tv {

class Component;
class Scene;

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag;
    // The template a clone's root was made from (empty for scene objects and inner objects).
    std::string templateName;

    // Physics layer, 0 to 31. Physics keeps each collider's layer, so a change goes through
    // SetLayer, which tells the scene's systems; a layer outside 0 to 31 is refused (logged).
    int layer() const { return layer_; }
    void SetLayer(int layer);

    Scene& scene() const { return *scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return active_; }
    void SetActive(bool active);
    // Active, and every parent active too.
    bool IsActiveInHierarchy() const;

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Moves under a new parent (nullptr: to the root), keeping the world pose by default.
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    // A descendant by a path of names ("Arm/Hand"), or nullptr.
    SceneObject* FindChild(std::string_view path) const;
    // "Root/Child/Grandchild".
    std::string Path() const;

    // Adds a component; OnCreate runs at once unless the object is being built from data.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    // Engine side: adopts a component made by a factory; `hooks` is HookMaskOf the type.
    Component& AdoptComponent(std::unique_ptr<Component> component, std::string typeName, uint32_t hooks,
                              bool runCreate);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // The first on this object or any descendant, depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = true) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = true) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Marked for destruction (it still exists until the end of the frame).
    bool IsDestroyed() const { return destroyed_; }
    const LifetimeToken& lifetime() const { return life_; }

    // Engine side: the transform changed (the scene tells physics once per step).
    void NoteTransformChanged();
    // Engine side: physics set the pose; only those watching moves (reportMoves) hear of it.
    void NoteQuietMove();
    bool transformDirty = false;
    // Counts the changes of this object's own transform (not its parents'), so a reader can
    // tell cheaply whether anything moved since it last looked.
    uint64_t transformStamp = 0;
    // Someone at or below this object wants to hear of its moves (renderers set it on their
    // object and every parent): such a move, physics' quiet ones too, is queued for
    // Scene::TakeWatchedMoves.
    bool reportMoves = false;
    bool moveQueued = false;
    // Engine side: how many of its components physics keeps (colliders and bodies registered
    // with the world), and how many on it and every object below it. Physics counts them as
    // they come and go (AddPhysicsComponents), so its walk over moved objects passes by whole
    // subtrees without any, not looking at their objects or components.
    uint32_t physicsComponents() const { return physicsOwn_; }
    uint32_t physicsComponentsBelow() const { return physicsBelow_; }
    void AddPhysicsComponents(int delta);

private:
    friend class Scene;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Scene* scene_;
    Transform transform_;
    int layer_ = 0;
    bool active_ = true;
    bool destroyed_ = false;
    // Its place in the scene's list of objects.
    size_t sceneIndex_ = 0;
    SceneObject* parent_ = nullptr;
    uint32_t physicsOwn_ = 0;
    // Its own and its descendants'. A subtree being freed leaves its parents' counts first.
    uint32_t physicsBelow_ = 0;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    LifetimeToken life_;
};

}  // namespace tv

#include "platform/core/Component.h"

namespace tv {

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AdoptComponent(std::move(c), "", HookMaskOf<T>(), true);
    return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !active_) return;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (const SceneObject* child : children_) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

}  // namespace tv
