/*
 * Builds terrain out of cloned templates from a height map written as rows of characters. At load,
 * ReadHeightmap and ReadColumns parse the two fields, and a deferred Check compares them with each
 * other. OnCreate runs Check again, then asks TopAt for the height of each cell and its four
 * neighbours and stacks pieces from the top down, only as deep as the exposed sides need. Rows run
 * along z and characters within a row along x.
 */
#include "world/IslandGround.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"

namespace Thornvale {

namespace {

// '0'..'9' are 0 to 9, 'a'..'z' 10 to 35; anything else is -1.
int HeightDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return -1;
}

// Reads a required list of strings; the caller must already know that v is an object. The index in
// the error is the row's position counted from 0, because out holds exactly the rows accepted so
// far.
bool ReadRows(const tv::Json& v, const char* key, std::vector<std::string>& out, tv::BuildContext& ctx) {
    if (!v.contains(key) || !v[key].is_array()) return ctx.Fail(std::string(key) + ": expected a list of texts");
    out.clear();
    for (const tv::Json& row : v[key]) {
        if (!row.is_string()) {
            return ctx.Fail(std::string(key) + "[" + std::to_string(out.size()) + "]: expected a text, found " +
                            tv::JsonKind(row));
        }
        out.push_back(row.get<std::string>());
    }
    return true;
}

bool ReadHeightmap(IslandGround& ground, const tv::Json& v, tv::BuildContext& ctx) {
    if (!v.is_object()) return ctx.Fail("expected a height map {\"origin\", \"lowest\", \"heights\", \"kinds\"}");
    // Parsed into a local first, so a failure on the way leaves the ground's own map untouched.
    IslandGround::Heightmap map;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& key = it.key();
        if (key == "origin") {
            const tv::Json& o = it.value();
            if (!o.is_array() || o.size() != 2 || !o[0].is_number_integer() || !o[1].is_number_integer()) {
                return ctx.Fail("origin: expected two whole numbers [x, z]");
            }
            map.originX = o[0].get<int>();
            map.originZ = o[1].get<int>();
        } else if (key == "lowest") {
            if (!it.value().is_number_integer()) return ctx.Fail("lowest: expected a whole number");
            map.lowest = it.value().get<int>();
        } else if (key != "heights" && key != "kinds") {
            // Unknown keys are refused, so a misspelt optional key such as origin is reported
            // instead of silently leaving the default in place.
            return ctx.Fail("unknown key \"" + key + "\" (a height map has origin, lowest, heights and kinds)");
        }
    }
    if (!ReadRows(v, "heights", map.heights, ctx) || !ReadRows(v, "kinds", map.kinds, ctx)) return false;
    ground.heightmap = std::move(map);
    // The kinds can only be checked against the columns once every field is read.
    ctx.Defer([&ground](tv::BuildContext& c) {
        // ground is captured by reference, so the component must still be at the same address when
        // the deferred checks run.
        std::string error;
        return IslandGround::Check(ground.heightmap, ground.columns, error) || c.Fail(error);
    });
    // Success here means only that the map has the right shape; the comparison with the columns is
    // still to come.
    return true;
}

// Fills the table from kind character to templates, listed from the surface downwards. It writes
// straight into ground.columns, so a failure part way leaves the kinds read so far.
bool ReadColumns(IslandGround& ground, const tv::Json& v, tv::BuildContext& ctx) {
    if (!v.is_object()) return ctx.Fail("expected {\"<kind>\": [\"templates/...\", ...], ...}");
    ground.columns.clear();
    for (auto it = v.begin(); it != v.end(); ++it) {
        // size() counts bytes, so a character that takes several bytes in UTF-8 is refused; the
        // height map is looked up one char at a time.
        if (it.key().size() != 1) return ctx.Fail("\"" + it.key() + "\": a kind is one character");
        std::vector<std::shared_ptr<const tv::Template>> layers;
        if (!tv::ReadField(layers, it.value(), ctx)) return false;
        if (layers.empty() || std::any_of(layers.begin(), layers.end(), [](const auto& t) { return !t; })) {
            return ctx.Fail("\"" + it.key() + "\": expected at least one template, and no null");
        }
        ground.columns[it.key()[0]] = std::move(layers);
    }
    return true;
}

}  // namespace

// Stops at the first problem and describes it in error, with rows and columns counted from 1.
// Passing guarantees what OnCreate relies on: both grids are the same rectangle, each height is a
// valid digit, and each kind used has at least one template. A map with no rows passes and builds
// nothing.
bool IslandGround::Check(const Heightmap& map,
                         const std::map<char, std::vector<std::shared_ptr<const tv::Template>>>& columns,
                         std::string& error) {
    if (map.heights.size() != map.kinds.size()) {
        error = "heights has " + std::to_string(map.heights.size()) + " rows but kinds has " +
                std::to_string(map.kinds.size());
        return false;
    }
    const size_t width = map.heights.empty() ? 0 : map.heights[0].size();
    for (size_t r = 0; r < map.heights.size(); ++r) {
        const std::string where = "row " + std::to_string(r + 1) + ": ";
        if (map.heights[r].size() != width || map.kinds[r].size() != width) {
            error = where + "expected " + std::to_string(width) + " cells in heights and kinds, found " +
                    std::to_string(map.heights[r].size()) + " and " + std::to_string(map.kinds[r].size());
            return false;
        }
        for (size_t c = 0; c < width; ++c) {
            const std::string at = where + "column " + std::to_string(c + 1) + ": ";
            if (HeightDigit(map.heights[r][c]) < 0) {
                error = at + "height \"" + std::string(1, map.heights[r][c]) + "\" is not 0-9 or a-z";
                return false;
            }
            const auto column = columns.find(map.kinds[r][c]);
            if (column == columns.end()) {
                error = at + "kind \"" + std::string(1, map.kinds[r][c]) + "\" has no column";
                return false;
            }
            // Building takes the column's first template and repeats its last one.
            if (column->second.empty()) {
                error = at + "kind \"" + std::string(1, map.kinds[r][c]) + "\" has an empty column";
                return false;
            }
        }
    }
    return true;
}

// Converts world x and z to a cell and gives the height of its top piece. With origin (-10, -10)
// and lowest -2, the point x = -7, z = -9 is row 1, column 3, and a digit of 5 there gives a top
// of 3. Outside the map it returns false and leaves top as it was.
bool IslandGround::TopAt(int x, int z, int& top) const {
    const int r = z - heightmap.originZ;
    const int c = x - heightmap.originX;
    if (r < 0 || c < 0 || r >= static_cast<int>(heightmap.heights.size()) ||
        c >= static_cast<int>(heightmap.heights[r].size())) {
        return false;
    }
    const int digit = HeightDigit(heightmap.heights[r][c]);
    if (digit < 0) return false;
    top = heightmap.lowest + digit;
    return true;
}

void IslandGround::OnCreate() {
    std::string error;
    // Fields set from code skip the load-time check, so check again before building anything.
    if (!Check(heightmap, columns, error)) {
        tv::Log::Warning("island ground \"" + object().Path() + "\": " + error + "; no ground built");
        return;
    }
    for (size_t r = 0; r < heightmap.heights.size(); ++r) {
        for (size_t c = 0; c < heightmap.heights[r].size(); ++c) {
            const int x = heightmap.originX + static_cast<int>(c);
            const int z = heightmap.originZ + static_cast<int>(r);
            int top = 0;
            // The result can be ignored: the indices come from the map itself, and Check has
            // accepted each digit.
            TopAt(x, z, top);
            // Deep enough to meet the lowest neighbour's top; a cell at the map's edge closes
            // nothing outwards.
            int bottom = top;
            for (const auto& [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int next = 0;
                // With a top of 5 and a lowest neighbour at 2, bottom becomes 3 and the pieces sit
                // at 5, 4 and 3. A neighbour of equal or greater height changes nothing, leaving a
                // single piece.
                if (TopAt(x + dx, z + dz, next)) bottom = std::min(bottom, next + 1);
            }
            const auto& layers = columns.at(heightmap.kinds[r][c]);
            for (int y = top; y >= bottom; --y) {
                // With three templates, a column five pieces deep uses entries 0, 1, 2, 2, 2. An
                // empty list would make size() - 1 wrap round to a huge number, which is why Check
                // refuses one.
                const size_t depth = std::min(static_cast<size_t>(top - y), layers.size() - 1);
                const tv::Vec3 at(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
                // The quaternion is the identity, with w first, so pieces are not turned. Only
                // clones that were really made are counted.
                if (tv::Clone(layers[depth].get(), at, tv::Quat(1.0f, 0.0f, 0.0f, 0.0f), &object())) ++pieces_;
            }
        }
    }
}

namespace {
// The two fields may be read in either order, because the check that needs both is deferred.
const bool registered = tv::RegisterComponent<IslandGround>("IslandGround", [](auto& t) {
    t.Custom("heightmap", ReadHeightmap);
    t.Custom("columns", ReadColumns);
});
}  // namespace

}  // namespace Thornvale
