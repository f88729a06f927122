#include "platform/core/ComponentList.h"

#include "platform/core/Component.h"

namespace tv {

void ComponentList::Add(Component& c) {
    c.listSlots_[kind_] = static_cast<uint32_t>(items_.size());
    items_.push_back(&c);
}

void ComponentList::Remove(Component& c) {
    const uint32_t slot = c.listSlots_[kind_];
    if (slot >= items_.size() || items_[slot] != &c) return;
    items_[slot] = nullptr;
    ++holes_;
}

void ComponentList::CompactIfSparse() {
    if (holes_ == 0 || holes_ * 2 < items_.size()) return;
    size_t kept = 0;
    for (Component* c : items_) {
        if (!c) continue;
        c->listSlots_[kind_] = static_cast<uint32_t>(kept);
        items_[kept++] = c;
    }
    items_.resize(kept);
    holes_ = 0;
}

std::vector<Component*> ComponentList::Live() const {
    std::vector<Component*> out;
    out.reserve(items_.size() - holes_);
    for (Component* c : items_) {
        if (c) out.push_back(c);
    }
    return out;
}

std::vector<Component*> ComponentList::Take() {
    std::vector<Component*> out = Live();
    Clear();
    return out;
}

}  // namespace tv
