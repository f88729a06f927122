/*
 * Turns the overlaps reported during a physics step into enter, stay and exit events for the
 * components on both colliders' objects. Touch calls belong between BeginStep and EndStep: each
 * stamps its pair with the step number, and EndStep takes a pair with an older stamp as parted.
 * Events go through one queue, which Deliver empties once the pairs are settled, so handlers run
 * after the walk over them.
 */
#include "platform/physics/TriggerTracker.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

namespace tv {

// Ordered by address, so (a, b) and (b, a) find the same entry.
TriggerTracker::Key TriggerTracker::KeyOf(const Collider& a, const Collider& b) {
    return &a < &b ? Key{&a, &b} : Key{&b, &a};
}

void TriggerTracker::BeginStep() { ++step_; }

void TriggerTracker::Touch(Collider& a, Collider& b) {
    auto [it, added] = pairs_.try_emplace(KeyOf(a, b));
    Pair& p = it->second;
    if (added) {
        p.a = Ref<Collider>(&a);
        p.b = Ref<Collider>(&b);
        p.order = nextOrder_++;
    }
    p.seenStep = step_;
}

// A pair touched in steps 5 and 6 but not 7 gets Enter and Stay at 5, Stay at 6 and Exit at 7.
void TriggerTracker::EndStep() {
    std::vector<Pair*> current;
    std::vector<Event> exits;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.seenStep == step_) {
            // Erasing other entries leaves this pointer valid.
            current.push_back(&it->second);
            ++it;
        } else {
            exits.push_back({Kind::Exit, it->second.a, it->second.b});
            it = pairs_.erase(it);
        }
    }
    // Entry order, so a run is repeatable whatever the addresses.
    std::sort(current.begin(), current.end(), [](const Pair* x, const Pair* y) { return x->order < y->order; });
    for (Pair* p : current) {
        if (!p->entered) {
            p->entered = true;
            queue_.push_back({Kind::Enter, p->a, p->b});
        }
    }
    for (Pair* p : current) queue_.push_back({Kind::Stay, p->a, p->b});
    for (Event& e : exits) queue_.push_back(std::move(e));
    Deliver();
}

void TriggerTracker::Drop(Collider& collider, bool withExits) {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->first.first == &collider || it->first.second == &collider) {
            // A pair touched but not yet through EndStep has had no Enter, so it gets no Exit.
            if (withExits && it->second.entered) queue_.push_back({Kind::Exit, it->second.a, it->second.b});
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    if (!withExits) {
        std::erase_if(queue_, [&collider](const Event& e) { return e.a == &collider || e.b == &collider; });
    }
}

bool TriggerTracker::IsOverlapping(const Collider& a, const Collider& b) const {
    return pairs_.count(KeyOf(a, b)) > 0;
}

void TriggerTracker::Deliver() {
    if (scene_.tearingDown()) {
        queue_.clear();
        return;
    }
    // A handler that leads back here returns at once; the loop already running takes up whatever
    // was queued.
    if (delivering_) return;
    delivering_ = true;
    while (!queue_.empty()) {
        Event e = std::move(queue_.front());
        queue_.pop_front();
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        if (!a || !b) continue;
        // A pair that parted earlier in this batch gets no more enters or stays.
        if (e.kind != Kind::Exit && !IsOverlapping(*a, *b)) continue;
        // Both sides hear an event once it has begun, even if the first side's handler parts them.
        Send(e.kind, *a, *b);
        if (!e.a.Get() || !e.b.Get()) continue;
        Send(e.kind, *b, *a);
    }
    delivering_ = false;
}

void TriggerTracker::Send(Kind kind, Collider& self, Collider& other) {
    SceneObject& object = self.object();
    Ref<Collider> otherRef(&other);
    // Handlers may add components; those hear from the next event on.
    const size_t count = object.components().size();
    // The size is read again each turn because a handler may remove components: with three at the
    // start and one removed, the loop ends at two.
    for (size_t i = 0; i < count && i < object.components().size(); ++i) {
        if (!otherRef.Get() || !object.lifetime()->alive) return;
        Component& c = *object.components()[i];
        switch (kind) {
            case Kind::Enter: c.OnTriggerEnter(other); break;
            case Kind::Stay: c.OnTriggerStay(other); break;
            case Kind::Exit: c.OnTriggerExit(other); break;
        }
    }
}

}  // namespace tv
