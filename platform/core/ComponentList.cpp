#include "platform/core/ComponentList.h"

#include "platform/core/Component.h"

namespace tv {

void ComponentList::Add(Component& c, bool on) {
    c.listSlots_[kind_] = static_cast<uint32_t>(items_.size());
    items_.push_back({&c, on});
}

void ComponentList::Remove(Component& c) {
    const uint32_t slot = c.listSlots_[kind_];
    if (slot >= items_.size() || items_[slot].component != &c) return;
    items_[slot] = {nullptr, false};
    ++holes_;
}

void ComponentList::SetOn(Component& c, bool on) {
    const uint32_t slot = c.listSlots_[kind_];
    if (slot < items_.size() && items_[slot].component == &c) items_[slot].on = on;
}

void ComponentList::CompactIfSparse() {
    if (holes_ == 0 || holes_ * 2 < items_.size()) return;
    size_t kept = 0;
    for (const Entry& e : items_) {
        if (!e.component) continue;
        e.component->listSlots_[kind_] = static_cast<uint32_t>(kept);
        items_[kept++] = e;
    }
    items_.resize(kept);
    holes_ = 0;
}

std::vector<Component*> ComponentList::Live() const {
    std::vector<Component*> out;
    out.reserve(items_.size() - holes_);
    for (const Entry& e : items_) {
        if (e.component) out.push_back(e.component);
    }
    return out;
}

std::vector<Component*> ComponentList::Take() {
    std::vector<Component*> out = Live();
    Clear();
    return out;
}

}  // namespace tv
