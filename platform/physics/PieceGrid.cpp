#include "platform/physics/PieceGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternals.h"

namespace tv {

namespace {

bool Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

}  // namespace

uint64_t PieceGrid::Key(const Cell& c) {
    constexpr uint64_t kBias = 1u << 20;
    return ((static_cast<uint64_t>(c[0] + kBias) & 0x1FFFFF) << 42) | ((static_cast<uint64_t>(c[1] + kBias) & 0x1FFFFF) << 21) |
           (static_cast<uint64_t>(c[2] + kBias) & 0x1FFFFF);
}

std::optional<PieceGrid::Cell> PieceGrid::CellOf(const ColliderState& s) {
    const Collider& c = *s.collider;
    if (s.placement != Placement::Static || s.trigger || c.shape() != ColliderShape::Box) return std::nullopt;
    const auto& box = static_cast<const BoxCollider&>(c);
    if (!Near(box.size.x, 1.0f) || !Near(box.size.y, 1.0f) || !Near(box.size.z, 1.0f)) return std::nullopt;
    if (!Near(c.center.x, 0.0f) || !Near(c.center.y, 0.0f) || !Near(c.center.z, 0.0f)) return std::nullopt;
    // The placed box must fill its cell exactly: unit scale, quarter turns, a whole centre.
    const Mat4 world = c.object().transform().LocalToWorld();
    for (int col = 0; col < 3; ++col) {
        int ones = 0;
        for (int row = 0; row < 3; ++row) {
            const float v = std::fabs(world[col][row]);
            if (Near(v, 1.0f)) ++ones;
            else if (!Near(v, 0.0f)) return std::nullopt;
        }
        if (ones != 1) return std::nullopt;
    }
    Cell cell{};
    for (int i = 0; i < 3; ++i) {
        const float p = world[3][i];
        const float r = std::round(p);
        if (!Near(p, r) || std::fabs(r) > 1e6f) return std::nullopt;
        cell[i] = static_cast<int>(r);
    }
    return cell;
}

void PieceGrid::Add(ColliderState& s, const Cell& cell) {
    if (s.inGrid) Remove(s);
    cells_[Key(cell)].push_back(&s);
    s.inGrid = true;
    s.gridCell = cell;
    for (int i = 0; i < 3; ++i) {
        min_[i] = count_ ? std::min(min_[i], cell[i]) : cell[i];
        max_[i] = count_ ? std::max(max_[i], cell[i]) : cell[i];
    }
    ++count_;
}

void PieceGrid::Remove(ColliderState& s) {
    if (!s.inGrid) return;
    auto it = cells_.find(Key(s.gridCell));
    if (it != cells_.end()) {
        std::erase(it->second, &s);
        if (it->second.empty()) cells_.erase(it);
    }
    s.inGrid = false;
    --count_;
}

void PieceGrid::ForEachIn(const Vec3& lo, const Vec3& hi, const std::function<void(ColliderState&)>& visit) const {
    if (count_ == 0) return;
    Cell a{}, b{};
    for (int i = 0; i < 3; ++i) {
        a[i] = std::max(min_[i], static_cast<int>(std::floor(lo[i] + 0.5f)));
        b[i] = std::min(max_[i], static_cast<int>(std::floor(hi[i] + 0.5f)));
        if (a[i] > b[i]) return;
    }
    for (int x = a[0]; x <= b[0]; ++x) {
        for (int y = a[1]; y <= b[1]; ++y) {
            for (int z = a[2]; z <= b[2]; ++z) {
                auto it = cells_.find(Key({x, y, z}));
                if (it == cells_.end()) continue;
                for (ColliderState* s : it->second) visit(*s);
            }
        }
    }
}

std::optional<PieceGrid::Hit> PieceGrid::Raycast(const Vec3& origin, const Vec3& dir, float reach,
                                                 const std::function<bool(const ColliderState&)>& accept) const {
    if (count_ == 0) return std::nullopt;
    // Clip the ray to the box of cells that ever held a piece.
    float t0 = 0.0f, t1 = reach;
    int entryAxis = -1;
    for (int i = 0; i < 3; ++i) {
        const float lo = min_[i] - 0.5f, hi = max_[i] + 0.5f;
        if (std::fabs(dir[i]) < 1e-12f) {
            if (origin[i] < lo || origin[i] > hi) return std::nullopt;
            continue;
        }
        float a = (lo - origin[i]) / dir[i], b = (hi - origin[i]) / dir[i];
        if (a > b) std::swap(a, b);
        if (a > t0) {
            t0 = a;
            entryAxis = i;
        }
        t1 = std::min(t1, b);
        if (t0 > t1) return std::nullopt;
    }
    // The cell the walk starts in; when the ray starts inside the bounds that is the start cell,
    // whose pieces it does not see.
    Cell cell{};
    const Vec3 start = origin + dir * t0;
    for (int i = 0; i < 3; ++i) {
        cell[i] = static_cast<int>(std::floor(start[i] + 0.5f));
        if (i == entryAxis) cell[i] = dir[i] > 0 ? min_[i] : max_[i];
        cell[i] = std::clamp(cell[i], min_[i], max_[i]);
    }
    int step[3];
    float tMax[3], tDelta[3];
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(dir[i]) < 1e-12f) {
            step[i] = 0;
            tMax[i] = std::numeric_limits<float>::infinity();
            tDelta[i] = std::numeric_limits<float>::infinity();
            continue;
        }
        step[i] = dir[i] > 0 ? 1 : -1;
        const float boundary = cell[i] + 0.5f * step[i];
        tMax[i] = (boundary - origin[i]) / dir[i];
        tDelta[i] = 1.0f / std::fabs(dir[i]);
    }
    auto look = [&](float t, int axis) -> std::optional<Hit> {
        auto it = cells_.find(Key(cell));
        if (it == cells_.end()) return std::nullopt;
        for (ColliderState* s : it->second) {
            if (!accept(*s)) continue;
            Hit h;
            h.piece = s;
            h.distance = t;
            h.normal[axis] = static_cast<float>(-step[axis]);
            return h;
        }
        return std::nullopt;
    };
    if (entryAxis >= 0) {
        if (auto h = look(t0, entryAxis)) return h;
    }
    while (true) {
        int axis = 0;
        if (tMax[1] < tMax[axis]) axis = 1;
        if (tMax[2] < tMax[axis]) axis = 2;
        const float t = tMax[axis];
        if (t > t1) return std::nullopt;
        cell[axis] += step[axis];
        if (cell[axis] < min_[axis] || cell[axis] > max_[axis]) return std::nullopt;
        tMax[axis] += tDelta[axis];
        if (auto h = look(t, axis)) return h;
    }
}

}  // namespace tv
