#pragma once
// A scene: the objects of one level and the frame that runs them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/ComponentList.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneSystem.h"
#include "platform/core/TaskScheduler.h"

namespace tv {

class Camera;

// Draws a scene's cameras (the front end); headless runs have none.
class SceneDrawer {
public:
    virtual ~SceneDrawer() = default;
    virtual void Draw(Scene& scene) = 0;
};

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    // A new empty object, at the root or under `parent`.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Marks an object and its children for destruction at the end of this frame, or after
    // `delaySeconds` of game time.
    void Destroy(SceneObject& object, float delaySeconds = 0.0f);

    // One frame, in the order the engine documents (the caller has started the clock's frame).
    void RunFrame();
    // Tells every component that the app went to the background (true) or came back.
    void SendAppPause(bool paused);

    // Root objects in creation order.
    const std::vector<SceneObject*>& roots() const { return roots_; }
    size_t ObjectCount() const { return objects_.size() - objectHoles_; }
    // An object by path from a root ("HUD/GameCanvas"), or nullptr.
    SceneObject* Find(std::string_view path) const;
    // Every live object, for the rare whole-scene search.
    std::vector<SceneObject*> AllObjects() const;
    template <class T>
    std::vector<T*> FindAll() const;
    template <class T>
    T* FindFirst() const;

    TaskScheduler& tasks() { return tasks_; }

    // Scene systems (physics and the like), made on first use.
    template <class T>
    T& System();
    template <class T>
    T* FindSystem() const;

    void SetDrawer(SceneDrawer* drawer) { drawer_ = drawer; }
    SceneDrawer* drawer() const { return drawer_; }
    // Every component that overrides a camera hook.
    std::vector<Component*> CameraHookComponents() const;

    // Engine side: a component was added (its hooks join the lists).
    void Register(Component& component);
    // Engine side: runs OnCreate now (used by loaders after all fields are set).
    void RunCreate(Component& component);
    // Engine side.
    void NoteTransformChanged(SceneObject& object);
    std::vector<SceneObject*> TakeChangedTransforms();
    // Moves of objects that asked for them (SceneObject::reportMoves), since the last take.
    void NoteWatchedMove(SceneObject& object);
    std::vector<SceneObject*> TakeWatchedMoves();
    void NoteActiveChanged(SceneObject& object);
    // Engine side: an object's layer changed (SceneObject::SetLayer).
    void NoteLayerChanged(SceneObject& object);
    // Engine side: whether a component's hooks are called changed (started, switched on or
    // off, idle or woken); for a whole subtree when an object's activity changed.
    void RefreshHooks(Component& component);
    // Also counts as a change of activity (see NoteActivityChanged).
    void RefreshHooksBelow(SceneObject& object);
    // Engine side: Component::IdleFrames, and the end of such a count by Idle().
    void IdleFrames(Component& component, uint32_t frames);
    void EndFrameIdle(Component& component);
    // Engine side: a component was switched on or off (objects tell it through RefreshHooksBelow).
    void NoteActivityChanged() { ++activityVersion_; }
    // Engine side: the loader has built every object of the scene.
    void NoteLoaded();
    // Wall time of the last frame's fixed steps (hooks and systems), for the profiling figures.
    double lastPhysicsSeconds() const { return lastPhysicsSeconds_; }
    // Frames run so far in this scene.
    uint64_t frameCount() const { return frames_; }
    // Changes whenever an object is made or freed (the front end rebuilds its batches then).
    uint64_t structureVersion() const { return structureVersion_; }
    // Changes whenever an object or component is switched on or off, moved under another
    // parent or destroyed: with structureVersion and lineageVersion, a reader of objects'
    // flags, children and components tells cheaply whether anything there may differ.
    uint64_t activityVersion() const { return activityVersion_; }
    // Changes whenever a component is added, an object changes parent or objects are freed: a
    // component found on an object or above it stays the answer while this stays the same.
    uint64_t lineageVersion() const { return lineageVersion_; }
    // True while the scene is being torn down: systems must not call game code then.
    bool tearingDown() const { return tearingDown_; }

private:
    friend class SceneObject;
    void StartPending();
    void StepPhysics();
    void CallFrameHooks(ComponentList& list, uint32_t hook);
    void SetHooksOn(Component& component, bool on);
    // The number of the next frame walk that would reach the component's place.
    uint32_t NextFrameWalkFor(const Component& component) const;
    // A component idling through frames was found called again (`live`) or not any more.
    void FollowFrameIdle(Component& component, bool live);
    void ScheduleFrameWake(Component& component, uint32_t walk);
    void UnscheduleFrameWake(Component& component);
    void WakeFrameIdlers();
    void RefreshHooksBelow(SceneObject& object, bool parentActive);
    void FlushDestroyed();
    void CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out);
    void FreeObjects(std::vector<SceneObject*>& doomed);

    std::string name_;
    // In creation order; a freed object leaves an empty place until the gaps are half the list.
    std::vector<std::unique_ptr<SceneObject>> objects_;
    size_t objectHoles_ = 0;
    std::vector<SceneObject*> roots_;
    ComponentList pendingStart_{ComponentList::kStart};
    ComponentList frameHooks_{ComponentList::kFrame};
    ComponentList physicsHooks_{ComponentList::kPhysicsStep};
    ComponentList afterFrameHooks_{ComponentList::kAfterFrame};
    ComponentList cameraHooks_{ComponentList::kCameraDraw};
    // Counts what may change whether a component is active (switching components or objects on
    // or off, moving objects, destroying them); the places of pendingStart_ before
    // dormantUpTo_ held components found inactive when it last read dormantVersion_.
    uint64_t activityVersion_ = 0;
    uint64_t dormantVersion_ = 0;
    size_t dormantUpTo_ = 0;
    // Frame walks begun; while one runs, the place it is at. Components idling through frames
    // wait in the ring by the walk they are called again in (never more than a ring ahead).
    uint32_t frameWalks_ = 0;
    bool inFrameWalk_ = false;
    size_t walkAt_ = 0;
    static constexpr uint32_t kWakeRing = 64;
    static_assert(Component::kMaxIdleFrames + 2 <= kWakeRing);
    std::vector<Component*> frameWakes_[kWakeRing];
    std::vector<Component*> waking_;
    std::vector<SceneObject*> toDestroy_;
    struct Delayed {
        double at;
        Ref<SceneObject> object;
    };
    std::vector<Delayed> delayed_;
    std::vector<SceneObject*> changedTransforms_;
    std::vector<SceneObject*> watchedMoves_;
    float stepAccumulator_ = 0.0f;
    double lastPhysicsSeconds_ = 0.0;
    uint64_t frames_ = 0;
    uint64_t structureVersion_ = 0;
    uint64_t lineageVersion_ = 1;
    // While doomed objects are freed (their counts of physics components left their parents').
    bool freeingObjects_ = false;
    TaskScheduler tasks_;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
    SceneDrawer* drawer_ = nullptr;
    bool tearingDown_ = false;
};

template <class T>
std::vector<T*> Scene::FindAll() const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
        if (!o || o->IsDestroyed()) continue;
        for (const auto& c : o->components()) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
    return out;
}

template <class T>
T* Scene::FindFirst() const {
    for (const auto& o : objects_) {
        if (!o || o->IsDestroyed()) continue;
        if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T& Scene::System() {
    if (T* s = FindSystem<T>()) return *s;
    auto sys = std::make_unique<T>(*this);
    T& ref = *sys;
    systems_.emplace_back(std::type_index(typeid(T)), std::move(sys));
    return ref;
}

template <class T>
T* Scene::FindSystem() const {
    for (const auto& [type, sys] : systems_) {
        if (type == std::type_index(typeid(T))) return static_cast<T*>(sys.get());
    }
    return nullptr;
}

}  // namespace tv
