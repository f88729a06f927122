#include "platform/physics/BoxIndex.h"

#include <algorithm>
#include <cmath>

#include <LinearMath/btAabbUtil2.h>

namespace tv {

void BoxIndex::Clear() {
    lo_.clear();
    hi_.clear();
    byX_.clear();
    unsorted_.clear();
    widest_ = 0;
}

void BoxIndex::Add(const btVector3& lo, const btVector3& hi) {
    lo_.push_back(lo);
    hi_.push_back(hi);
}

void BoxIndex::Build() {
    byX_.clear();
    unsorted_.clear();
    widest_ = 0;
    for (uint32_t i = 0; i < lo_.size(); ++i) {
        const btScalar width = hi_[i].x() - lo_[i].x();
        // A NaN would break the order; an infinite span would make every look read them all.
        if (!std::isfinite(lo_[i].x()) || !std::isfinite(width)) {
            unsorted_.push_back(i);
            continue;
        }
        byX_.push_back({lo_[i].x(), i});
        widest_ = std::max(widest_, width);
    }
    std::sort(byX_.begin(), byX_.end(), [](const Start& a, const Start& b) { return a.x < b.x; });
}

void BoxIndex::Meeting(const btVector3& lo, const btVector3& hi, std::vector<uint32_t>& out) const {
    out.clear();
    auto look = [&](uint32_t i) {
        if (TestAabbAgainstAabb2(lo, hi, lo_[i], hi_[i])) out.push_back(i);
    };
    if (!std::isfinite(lo.x()) || !std::isfinite(hi.x())) {
        // A look whose own x is not a number to compare by reads every box.
        for (uint32_t i = 0; i < lo_.size(); ++i) look(i);
        return;
    }
    // A box reaching `lo` on x starts at most its width before it; the room covers the rounding
    // of the widths and of this difference, and any box it lets in too many is tested anyway.
    const btScalar room = widest_ + btScalar(1e-3) + btScalar(1e-5) * (std::fabs(lo.x()) + widest_);
    const btScalar from = lo.x() - room;
    auto first = std::lower_bound(byX_.begin(), byX_.end(), from, [](const Start& s, btScalar x) { return s.x < x; });
    for (auto it = first; it != byX_.end() && it->x <= hi.x(); ++it) look(it->at);
    for (uint32_t i : unsorted_) look(i);
    std::sort(out.begin(), out.end());
}

}  // namespace tv
