#include "platform/anim/Animator.h"

#include "platform/scene/ComponentRegistry.h"

namespace tv {

void Animator::WakeOnChange(Component& reader) {
    for (const Ref<Component>& r : sleepers_) {
        if (r.Get() == &reader) return;
    }
    sleepers_.emplace_back(&reader);
}

void Animator::WakeSleepers() {
    // A woken reader may go idle again, and wait again, before this returns.
    std::vector<Ref<Component>> woken;
    woken.swap(sleepers_);
    for (const Ref<Component>& r : woken) {
        if (Component* c = r.Get()) c->Idle(false);
    }
}

namespace {
const bool registered = RegisterComponent<Animator>("Animator");
}  // namespace
}  // namespace tv
