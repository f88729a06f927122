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
    };
    // Where a record's entries lie: places in `entries()`, which stay while records are only
    // added.
    struct Range {
        uint32_t first = 0;
        uint32_t count = 0;
    };
    // The renderers recorded for `object`; false when there is no record of it.
    bool Find(const SceneObject* object, Range& range) const;
    std::span<const Entry> entries(Range range) const {
        return std::span<const Entry>(entries_.data() + range.first, range.count);
    }
    // Asks the memory for where `object`'s record would be.
    void Prefetch(const SceneObject* object) const;
    // Records what a walk from `object` found (an object recorded already keeps its record).
    void Add(const SceneObject* object, std::span<const Entry> entries);
    void Clear();
    size_t size() const { return used_; }

private:
    struct Slot {
        const SceneObject* key = nullptr;
        Range range;
    };
    size_t SlotOf(const SceneObject* object) const;
    void Grow();

    // Open addressing, a power of two long, at most half full.
    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
    size_t used_ = 0;
};

}  // namespace tv
