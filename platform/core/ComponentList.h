#pragma once
// One of the scene's per-kind lists of components (those to start, those with a frame hook,
// ...), in the order they joined. Joining and leaving are O(1): each component keeps its
// place in every list, a leaver's place is emptied, and the list closes its gaps only once
// they are half of it. Walks skip the empty places.
//
// A component that is in a list but should not be called now (not started yet, switched off,
// on an inactive object, idle) keeps its place switched off: walks pass it by without looking
// at the component, and it is called again from that same place once switched back on, so
// the order of calls never changes. Which places are switched on is also kept as one bit a
// place, so a walk steps from one switched-on place to the next without reading the others:
// a scene full of switched-off components (creatures asleep far away) costs its walks almost
// nothing.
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
        on_.clear();
        holes_ = 0;
    }

    bool empty() const { return items_.size() == holes_; }
    // Places may be empty or switched off (both read nullptr); the size can grow while a walk
    // calls game code.
    size_t size() const { return items_.size(); }
    Component* operator[](size_t i) const { return IsOn(i) ? items_[i] : nullptr; }
    // The first switched-on place at or after `from`, or size() when there is none. It reads the
    // places as they are now, so a walk that asks after each call sees places switched on or
    // off meanwhile, and places added at the end.
    size_t NextOn(size_t from) const;
    // Asks the memory for the start of every switched-on component at once, ahead of a walk
    // that calls them: after a frame's pause they are out of the caches, and fetched together
    // their waits overlap instead of adding up one call at a time.
    void PrefetchOn() const;
    // Every entry, switched on or off, in joining order.
    std::vector<Component*> Live() const;
    // Hands the entries over (empty places dropped) and leaves the list empty.
    std::vector<Component*> Take();
    // Hands over the entries from place `from` on (empty places dropped); the places before it
    // stay as they are.
    std::vector<Component*> TakeFrom(size_t from);

private:
    bool IsOn(size_t i) const { return (on_[i >> 6] >> (i & 63)) & 1u; }
    void SetBit(size_t i, bool on);

    Kind kind_;
    // In joining order; an empty place reads nullptr (and is switched off).
    std::vector<Component*> items_;
    // Bit i is set when place i is switched on.
    std::vector<uint64_t> on_;
    size_t holes_ = 0;
};

}  // namespace tv
