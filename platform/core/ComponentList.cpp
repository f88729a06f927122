/*
 * Keeps components in joining order in one array, with a parallel bitmap of the places to call.
 * Each component stores its own slot per list kind, which makes leaving and switching immediate;
 * closing gaps must therefore rewrite those slots along with the array and the bits.
 */
#include "platform/core/ComponentList.h"

#include <bit>

#include "platform/core/Component.h"
#include "platform/core/Prefetch.h"

namespace tv {

void ComponentList::SetBit(size_t i, bool on) {
    const uint64_t bit = uint64_t{1} << (i & 63);
    if (on) on_[i >> 6] |= bit;
    else on_[i >> 6] &= ~bit;
}

void ComponentList::Add(Component& c, bool on) {
    const size_t slot = items_.size();
    c.listSlots_[kind_] = static_cast<uint32_t>(slot);
    items_.push_back(&c);
    if ((slot >> 6) >= on_.size()) on_.push_back(0);
    SetBit(slot, on);
}

void ComponentList::Remove(Component& c) {
    const uint32_t slot = c.listSlots_[kind_];
    // The stored slot can be stale after Take, or still 0 for a component that never joined, so
    // the place must hold this very component.
    if (slot >= items_.size() || items_[slot] != &c) return;
    items_[slot] = nullptr;
    SetBit(slot, false);
    ++holes_;
}

void ComponentList::SetOn(Component& c, bool on) {
    const uint32_t slot = c.listSlots_[kind_];
    if (slot < items_.size() && items_[slot] == &c) SetBit(slot, on);
}

size_t ComponentList::NextOn(size_t from) const {
    const size_t n = items_.size();
    if (from >= n) return n;
    size_t word = from >> 6;
    // Masks off the places before the start: from 70 looks in word 1 and ignores its lowest 6
    // bits. If bit 9 is the first one set there, the result is 73.
    uint64_t bits = on_[word] & (~uint64_t{0} << (from & 63));
    while (bits == 0) {
        if (++word >= on_.size()) return n;
        bits = on_[word];
    }
    return word * 64 + static_cast<size_t>(std::countr_zero(bits));
}

void ComponentList::PrefetchOn() const {
    for (size_t i = NextOn(0); i < items_.size(); i = NextOn(i + 1)) PrefetchBytes(items_[i], 128);
}

void ComponentList::CompactIfSparse() {
    // With 10 places, 4 holes are left alone and 5 trigger the closing.
    if (holes_ == 0 || holes_ * 2 < items_.size()) return;
    size_t kept = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        Component* c = items_[i];
        if (!c) continue;
        const bool on = IsOn(i);
        c->listSlots_[kind_] = static_cast<uint32_t>(kept);
        items_[kept] = c;
        // Kept places only move down, and each bit is read before it is written over.
        SetBit(kept, on);
        ++kept;
    }
    items_.resize(kept);
    // Rounds up to whole words: 70 kept places need 2, with 6 bits used in the second.
    on_.resize((kept + 63) / 64);
    // The bits past the end of the last word must read off for NextOn.
    if (kept & 63) on_.back() &= (uint64_t{1} << (kept & 63)) - 1;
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

std::vector<Component*> ComponentList::TakeFrom(size_t from) {
    if (from == 0) return Take();
    std::vector<Component*> out;
    if (from >= items_.size()) return out;
    for (size_t i = from; i < items_.size(); ++i) {
        if (items_[i]) {
            out.push_back(items_[i]);
        } else {
            // Empty places cut off with the tail no longer count as holes, which keeps empty() and
            // the compaction threshold right.
            --holes_;
        }
    }
    items_.resize(from);
    on_.resize((from + 63) / 64);
    // The bits past the end of the last word must read off for NextOn.
    if (from & 63) on_.back() &= (uint64_t{1} << (from & 63)) - 1;
    return out;
}

}  // namespace tv
