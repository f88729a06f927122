#pragma once
// One of the scene's per-kind lists of components (those to start, those with a frame hook,
// ...), in the order they joined. Joining and leaving are O(1): each component keeps its
// place in every list, a leaver's place is emptied, and the list closes its gaps only once
// they are half of it. Walks skip the empty places.
//
// A component that is in a list but should not be called now (not started yet, switched off,
// on an inactive object, idle) keeps its place switched off: walks pass it by without looking
// at the component, and it is called again from that same place once switched back on, so
// the order of calls never changes.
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

    // Joins at the end, switched on or off.
    void Add(Component& c, bool on = true);
    void Remove(Component& c);
    // Switches a component's place on or off; nothing when it is not in the list.
    void SetOn(Component& c, bool on);
    // Closes the gaps when they are half the list. Never while the list is being walked.
    void CompactIfSparse();
    void Clear() {
        items_.clear();
        holes_ = 0;
    }

    bool empty() const { return items_.size() == holes_; }
    // Places may be empty or switched off (both read nullptr); the size can grow while a walk
    // calls game code.
    size_t size() const { return items_.size(); }
    Component* operator[](size_t i) const { return items_[i].on ? items_[i].component : nullptr; }
    // Every entry, switched on or off, in joining order.
    std::vector<Component*> Live() const;
    // Hands the entries over (empty places dropped) and leaves the list empty.
    std::vector<Component*> Take();

private:
    struct Entry {
        Component* component;
        bool on;
    };
    Kind kind_;
    std::vector<Entry> items_;
    size_t holes_ = 0;
};

}  // namespace tv
