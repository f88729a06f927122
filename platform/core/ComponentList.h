#pragma once
// One of the scene's per-kind lists of components (those to start, those with a frame hook,
// ...), in the order they joined. Joining and leaving are O(1): each component keeps its
// place in every list, a leaver's place is emptied, and the list closes its gaps only once
// they are half of it. Walks skip the empty places.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv {

class Component;

class ComponentList {
public:
    // Which of a component's kept places this list uses.
    enum Kind : uint8_t { kStart, kFrame, kPhysicsStep, kAfterFrame, kCameraDraw, kKindCount };

    explicit ComponentList(Kind kind) : kind_(kind) {}

    void Add(Component& c);
    void Remove(Component& c);
    // Closes the gaps when they are half the list. Never while the list is being walked.
    void CompactIfSparse();
    void Clear() {
        items_.clear();
        holes_ = 0;
    }

    bool empty() const { return items_.size() == holes_; }
    // Slots may be empty (nullptr); the size can grow while a walk calls game code.
    size_t size() const { return items_.size(); }
    Component* operator[](size_t i) const { return items_[i]; }
    // The live entries, in joining order.
    std::vector<Component*> Live() const;
    // Hands the entries over (empty places dropped) and leaves the list empty.
    std::vector<Component*> Take();

private:
    Kind kind_;
    std::vector<Component*> items_;
    size_t holes_ = 0;
};

}  // namespace tv
