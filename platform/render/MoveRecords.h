#pragma once
// What the render lists found below each object whose moves they hear of: the renderers a walk
// down from the object queued, with their objects and places. The next move of the object
// reads the same renderers' placements from here, without reading its components, its
// children or the renderers again (the objects that move each frame are out of the caches by
// then, and a walk reads several lines of each). The lists forget every record at once when
// anything but a move is noted: a renderer made, freed, switched or changed, an object
// switched, moved under a new parent or marked for destruction.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace tv {

class MeshRenderer;
class SceneObject;

class MoveRecords {
public:
    // A renderer found, its object and its place in the moving list (kNone: a static piece).
    struct Entry {
        static constexpr uint32_t kNone = ~0u;
        MeshRenderer* renderer = nullptr;
        const SceneObject* object = nullptr;
        uint32_t moving = kNone;
        // 0: on the recorded object itself; 1: on a child of it; 2: further down.
        uint8_t depth = 0;
        // A child's placement relative to the recorded object (its LocalMatrix), as it was
        // when it last moved: its own moves are heard of too.
        Mat4 local{1.0f};
    };
    // Where a record's entries lie: places in `entries()`, which stay while records are only
    // added.
    struct Range {
        uint32_t first = 0;
        uint32_t count = 0;
        // The recorded object's parent (its parents do not change while the records stand).
        const SceneObject* parent = nullptr;
    };
    // The renderers recorded for `object`; false when there is no record of it.
    bool Find(const SceneObject* object, Range& range) const;
    std::span<Entry> entries(Range range) { return std::span<Entry>(entries_.data() + range.first, range.count); }
    // The record that holds `child` as a child of its object (entries of depth 1).
    bool FindAsChild(const SceneObject* child, Range& range) const;
    // Asks the memory for where `object`'s record would be, and its parent's as above (the two
    // lie side by side).
    void Prefetch(const SceneObject* object) const;
    // Records what a walk from `object` found (an object recorded already keeps its record).
    void Add(const SceneObject* object, const SceneObject* parent, std::span<const Entry> entries);
    void Clear();
    size_t size() const { return used_; }

private:
    // An object's own record is keyed by its address; where it is a child in another record,
    // by its address with the low bit set (objects lie at least 16 bytes apart).
    struct Slot {
        uintptr_t key = 0;
        Range range;
    };
    static uintptr_t KeyOf(const SceneObject* object) { return reinterpret_cast<uintptr_t>(object); }
    static uintptr_t ChildKeyOf(const SceneObject* object) { return KeyOf(object) | 1u; }
    size_t SlotOf(uintptr_t key) const;
    bool FindKey(uintptr_t key, Range& range) const;
    // False when the key is there already.
    bool Insert(uintptr_t key, Range range);
    void Grow();

    // Open addressing, a power of two long, at most half full.
    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
    size_t used_ = 0;
};

}  // namespace tv
