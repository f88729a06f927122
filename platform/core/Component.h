#pragma once
// The base of every behaviour attached to a scene object. Each lifecycle hook is declared here
// once; a component overrides the hooks it needs, as public members, and the scene calls only
// the hooks a component type overrides (see HookMaskOf).
#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/core/ComponentList.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"

namespace tv {

class SceneObject;
class Scene;
class Transform;
class Collider;
class Camera;

enum Hook : uint32_t {
    kHookFrame = 1u << 0,
    kHookPhysicsStep = 1u << 1,
    kHookAfterFrame = 1u << 2,
    kHookCameraDraw = 1u << 3,
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // On creation: inside the scene load or the clone call, after every authored field is set.
    virtual void OnCreate() {}
    // Just before the component's first frame.
    virtual void OnStart() {}
    // Every frame, while the component and its object are active.
    virtual void OnFrame() {}
    // Every fixed physics step, before the physics world advances.
    virtual void OnPhysicsStep() {}
    // Every frame, after every OnFrame and every timed task of the frame.
    virtual void OnAfterFrame() {}
    // A collider of this object and `other` began to overlap, one of them a trigger.
    virtual void OnTriggerEnter(Collider& other) {}
    // Every physics step while they overlap.
    virtual void OnTriggerStay(Collider& other) {}
    // They stopped overlapping, or one was switched off or destroyed.
    virtual void OnTriggerExit(Collider& other) {}
    // Just before and just after a camera draws (front end only).
    virtual void OnBeforeCameraDraw(Camera& camera) {}
    virtual void OnAfterCameraDraw(Camera& camera) {}
    // The app went to the background (true) or came back (false); also true before it quits.
    virtual void OnAppPause(bool paused) {}
    // SetEnabled switched the component on or off.
    virtual void OnEnabledChanged() {}

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;

    // A disabled component gets no frame or physics hooks; its tasks still run.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // An idle component is passed by in the frame, physics-step and after-frame calls until it
    // is woken with Idle(false): for one whose hooks have nothing to do until something it
    // hears of (a call, a trigger, a task) changes that. It stays enabled and active; its
    // tasks and trigger calls still come. Woken, it is called from its old place in the order.
    void Idle(bool idle);
    bool idle() const { return idle_; }
    // Idle through the next `frames` frames in which it would be called (at most
    // kMaxIdleFrames), then called again from its old place: for a hook that only acts every
    // few frames. Frames in which it is not called anyway (disabled, on an inactive object) do
    // not count. Idle(true) or Idle(false) ends the count.
    static constexpr uint32_t kMaxIdleFrames = 62;
    void IdleFrames(uint32_t frames);
    // Enabled, on an object that is active with all its parents.
    bool IsActive() const;

    // Components on this object only.
    template <class T>
    T* GetComponent() const;

    // Starts a timed task owned by this component; its first step runs before this returns.
    TaskId StartTask(Task task);
    void StopTask(TaskId id);
    void StopAllTasks();

    // The registered type name (set by the factory), for messages.
    const std::string& typeName() const { return typeName_; }
    uint32_t hooks() const { return hooks_; }
    bool started() const { return started_; }
    // Engine side: the mark a scene system gives the component types it keeps (physics marks
    // its colliders and bodies), so it tells them apart on an object without a cast; 0 for the
    // rest.
    uint8_t systemKind() const { return systemKind_; }

protected:
    // Set once, in the constructor of a system's component type.
    void SetSystemKind(uint8_t kind) { systemKind_ = kind; }

private:
    friend class SceneObject;
    friend class Scene;
    friend class ComponentList;
    friend const LifetimeToken& LifetimeOf(const Component* component);
    SceneObject* object_ = nullptr;
    // Its place in each of the scene's component lists it is on.
    uint32_t listSlots_[ComponentList::kKindCount] = {};
    // Idling through frames (IdleFrames): counting, the frame walk it is called again in;
    // paused while not called anyway, the frames still to pass.
    uint32_t frameIdleUntil_ = 0;
    std::string typeName_;
    uint32_t hooks_ = 0;
    bool enabled_ = true;
    bool idle_ = false;
    bool started_ = false;
    bool created_ = false;
    // On the scene's list of components to start.
    bool awaitingStart_ = false;
    uint8_t systemKind_ = 0;
    enum FrameIdle : uint8_t { kNotFrameIdle, kFrameIdleCounting, kFrameIdlePaused };
    uint8_t frameIdle_ = kNotFrameIdle;
};

// Which of the per-frame hooks a component type overrides, found at compile time.
template <class T>
constexpr uint32_t HookMaskOf() {
    uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) mask |= kHookFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) mask |= kHookPhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::OnAfterFrame), void (Component::*)()>) mask |= kHookAfterFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnBeforeCameraDraw), void (Component::*)(Camera&)> ||
                  !std::is_same_v<decltype(&T::OnAfterCameraDraw), void (Component::*)(Camera&)>) {
        mask |= kHookCameraDraw;
    }
    return mask;
}

}  // namespace tv

#include "platform/core/SceneObject.h"

template <class T>
T* tv::Component::GetComponent() const {
    return object_->GetComponent<T>();
}
