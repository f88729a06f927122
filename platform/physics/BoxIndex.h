#pragma once
// A few dozen boxes (the bodies' boxes through one step's move sweeps), found by a box they
// meet without testing every one: kept sorted by their low x, a look reads only the boxes that
// start close enough to reach it. It answers exactly as testing every box in turn with
// TestAabbAgainstAabb2 would (touching edges meet, a box holding a NaN meets what that test
// lets it meet) and hands the indices over in the order the boxes were added.
#include <cstdint>
#include <vector>

#include <LinearMath/btVector3.h>

namespace tv {

class BoxIndex {
public:
    void Clear();
    // The next box; its index is the number of boxes added before it.
    void Add(const btVector3& lo, const btVector3& hi);
    // Sorts the boxes added since the last Clear; call before the looks.
    void Build();

    // The indices of the boxes meeting lo..hi, in ascending order, into `out` (cleared first).
    void Meeting(const btVector3& lo, const btVector3& hi, std::vector<uint32_t>& out) const;

private:
    struct Start {
        btScalar x;
        uint32_t at;
    };
    std::vector<btVector3> lo_, hi_;
    // The boxes whose x span reads as numbers, by low x.
    std::vector<Start> byX_;
    // The others, looked at on every look.
    std::vector<uint32_t> unsorted_;
    // The widest x span of the sorted boxes.
    btScalar widest_ = 0;
};

}  // namespace tv
