#include "platform/render/MoveRecords.h"

namespace tv {

size_t MoveRecords::SlotOf(const SceneObject* object) const {
    // Objects lie at least 16 bytes apart: the low bits say nothing; a multiply spreads the rest.
    const uint64_t h = (reinterpret_cast<uintptr_t>(object) >> 4) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (slots_.size() - 1);
}

bool MoveRecords::Find(const SceneObject* object, Range& range) const {
    if (slots_.empty()) return false;
    for (size_t i = SlotOf(object);; i = (i + 1) & (slots_.size() - 1)) {
        const Slot& s = slots_[i];
        if (!s.key) return false;
        if (s.key == object) {
            range = s.range;
            return true;
        }
    }
}

void MoveRecords::Prefetch(const SceneObject* object) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[SlotOf(object)]);
}

void MoveRecords::Add(const SceneObject* object, std::span<const Entry> entries) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    size_t i = SlotOf(object);
    for (; slots_[i].key; i = (i + 1) & (slots_.size() - 1)) {
        if (slots_[i].key == object) return;
    }
    slots_[i] = {object, {static_cast<uint32_t>(entries_.size()), static_cast<uint32_t>(entries.size())}};
    entries_.insert(entries_.end(), entries.begin(), entries.end());
    ++used_;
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
