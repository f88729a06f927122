#pragma once
// Which collider pairs overlap with a trigger among them, step by step, and the enter, stay and
// exit calls that follow. Calls go to every component of both objects, each told the other
// collider. Events are queued and delivered in order, so a handler that switches a collider
// off or destroys an object sees its exits delivered after the current call, never inside it.
#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"

namespace tv {

class Collider;
class Scene;

class TriggerTracker {
public:
    explicit TriggerTracker(Scene& scene) : scene_(scene) {}

    // After a physics step: the pairs that overlap now, each named once per step.
    void BeginStep();
    void Touch(Collider& a, Collider& b);
    // Queues enter for new pairs, stay for all current ones, exit for those that parted.
    void EndStep();

    // The collider left the world: exits for every pair it was in (none when `withExits` is
    // false, as when it is freed).
    void Drop(Collider& collider, bool withExits);
    // Delivers what is queued (a no-op while already delivering or while the scene tears down).
    void Deliver();

    bool IsOverlapping(const Collider& a, const Collider& b) const;
    size_t overlapCount() const { return pairs_.size(); }

private:
    enum class Kind { Enter, Stay, Exit };
    struct Pair {
        Ref<Collider> a;
        Ref<Collider> b;
        uint64_t order = 0;
        uint64_t seenStep = 0;
        bool entered = false;
    };
    struct Event {
        Kind kind;
        Ref<Collider> a;
        Ref<Collider> b;
    };
    using Key = std::pair<const Collider*, const Collider*>;
    static Key KeyOf(const Collider& a, const Collider& b);
    void Send(Kind kind, Collider& self, Collider& other);

    Scene& scene_;
    std::map<Key, Pair> pairs_;
    std::deque<Event> queue_;
    uint64_t step_ = 0;
    uint64_t nextOrder_ = 0;
    bool delivering_ = false;
};

}  // namespace tv
