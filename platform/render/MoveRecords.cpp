#include "platform/render/MoveRecords.h"

namespace tv {

size_t MoveRecords::SlotOf(uintptr_t key) const {
    // The low bits say nothing (and tell the two kinds of key apart): a multiply spreads the rest.
    const uint64_t h = (key >> 4) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (slots_.size() - 1);
}

bool MoveRecords::FindKey(uintptr_t key, Range& range) const {
    if (slots_.empty()) return false;
    for (size_t i = SlotOf(key);; i = (i + 1) & (slots_.size() - 1)) {
        const Slot& s = slots_[i];
        if (!s.key) return false;
        if (s.key == key) {
            range = s.range;
            return true;
        }
    }
}

bool MoveRecords::Find(const SceneObject* object, Range& range) const { return FindKey(KeyOf(object), range); }

bool MoveRecords::FindAsChild(const SceneObject* child, Range& range) const {
    return FindKey(ChildKeyOf(child), range);
}

void MoveRecords::Prefetch(const SceneObject* object) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[SlotOf(KeyOf(object))]);
}

bool MoveRecords::Insert(uintptr_t key, Range range) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    size_t i = SlotOf(key);
    for (; slots_[i].key; i = (i + 1) & (slots_.size() - 1)) {
        if (slots_[i].key == key) return false;
    }
    slots_[i] = {key, range};
    ++used_;
    return true;
}

void MoveRecords::Add(const SceneObject* object, const SceneObject* parent, std::span<const Entry> entries) {
    const Range range{static_cast<uint32_t>(entries_.size()), static_cast<uint32_t>(entries.size()), parent};
    if (!Insert(KeyOf(object), range)) return;
    entries_.insert(entries_.end(), entries.begin(), entries.end());
    // A child is a child of one object only.
    for (const Entry& e : entries) {
        if (e.depth == 1) Insert(ChildKeyOf(e.object), range);
    }
}

void MoveRecords::Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    for (const Slot& s : old) {
        if (!s.key) continue;
        size_t i = SlotOf(s.key);
        while (slots_[i].key) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = s;
    }
}

void MoveRecords::Clear() {
    if (used_ == 0) return;
    // The table keeps its size: the same objects are likely recorded again in the next frames.
    for (Slot& s : slots_) s = Slot{};
    entries_.clear();
    used_ = 0;
}

}  // namespace tv
