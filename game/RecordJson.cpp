/*
 * Turns the player, inventory and world records into compact JSON text and back. Writing builds an
 * ordered document from small helpers and dumps it. Reading parses the text, then a Reader takes
 * out one member at a time, checking its kind and range. The first failure puts a message in the
 * caller's error text and yields no record, so a half-read one never gets out. On success the
 * error text is left untouched, so the returned optional is what tells the two apart.
 */
#include "game/RecordJson.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace Thornvale {

namespace {

// Insertion-ordered members and 32-bit floats, so the writer keeps the record's member order
// and prints each float in its shortest exact form.
using OutJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                     std::uint64_t, float>;
using InJson = nlohmann::json;

OutJson Vec3Json(const tv::Vec3& v) {
    OutJson j = OutJson::object();
    j["x"] = v.x;
    j["y"] = v.y;
    j["z"] = v.z;
    return j;
}

OutJson QuatJson(const tv::Quat& q) {
    OutJson j = OutJson::object();
    j["x"] = q.x;
    j["y"] = q.y;
    j["z"] = q.z;
    j["w"] = q.w;
    return j;
}

// Cells keep their order and duplicates are not merged. An empty vector is written as an empty
// array, not left out.
OutJson CellsJson(const std::vector<ItemCell>& cells) {
    OutJson list = OutJson::array();
    for (const ItemCell& cell : cells) {
        OutJson j = OutJson::object();
        j["id"] = cell.id;
        j["count"] = cell.count;
        list.push_back(std::move(j));
    }
    return list;
}

// Reading: each helper returns false after setting `error` to the path of the bad member.
class Reader {
public:
    explicit Reader(std::string& error) : error_(error) {}

    // The result is false every time, so a check can report and leave in one return statement.
    bool Fail(const std::string& where, const std::string& what) {
        error_ = "member \"" + where + "\" " + what;
        return false;
    }

    // The returned pointer looks into the parsed document and is valid only while that document
    // lives. On null the error is already set, so callers just return.
    const InJson* Member(const InJson& obj, const std::string& name, const std::string& where) {
        auto it = obj.find(name);
        if (it == obj.end()) {
            Fail(where, "is missing");
            return nullptr;
        }
        return &*it;
    }

    // Takes only numbers written as integers: 5 passes, while 5.0 parses as a floating value and
    // is refused. The limits come from the type of the target field.
    template <class I>
    bool Int(const InJson& obj, const std::string& name, const std::string& prefix, I& out) {
        const std::string where = prefix + name;
        const InJson* v = Member(obj, name, where);
        if (!v) return false;
        if (!v->is_number_integer()) return Fail(where, "is not a whole number");
        // Signed and unsigned values are compared in one wide type, so a huge unsigned number is
        // seen as too large instead of wrapping to a negative one. For a 32-bit signed field,
        // 3000000000 fails here.
        const auto n = v->is_number_unsigned() ? static_cast<long double>(v->get<uint64_t>())
                                               : static_cast<long double>(v->get<int64_t>());
        if (n < std::numeric_limits<I>::min() || n > std::numeric_limits<I>::max()) {
            return Fail(where, "is out of range");
        }
        out = static_cast<I>(v->get<int64_t>());
        return true;
    }

    bool Float(const InJson& obj, const std::string& name, const std::string& prefix, float& out) {
        const std::string where = prefix + name;
        const InJson* v = Member(obj, name, where);
        if (!v) return false;
        if (!v->is_number()) return Fail(where, "is not a number");
        const double d = v->get<double>();
        // The check must come before the narrowing: 1e39 is a finite double but exceeds the
        // largest float, about 3.4e38. Integers are accepted too, so 3 reads as 3.0.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            return Fail(where, "is not a finite 32-bit number");
        }
        out = static_cast<float>(d);
        return true;
    }

    const InJson* Object(const InJson& obj, const std::string& name, const std::string& where) {
        const InJson* v = Member(obj, name, where);
        if (v && !v->is_object()) {
            Fail(where, "is not an object");
            return nullptr;
        }
        return v;
    }

    // Stops at the first bad coordinate and names it in full, as in "position.y". The earlier ones
    // may already be written to the output, which the caller then throws away.
    bool Vec3(const InJson& obj, const std::string& name, tv::Vec3& out) {
        const InJson* v = Object(obj, name, name);
        if (!v) return false;
        const std::string p = name + ".";
        return Float(*v, "x", p, out.x) && Float(*v, "y", p, out.y) && Float(*v, "z", p, out.z);
    }

    bool Quat(const InJson& obj, const std::string& name, tv::Quat& out) {
        const InJson* v = Object(obj, name, name);
        if (!v) return false;
        const std::string p = name + ".";
        if (!(Float(*v, "x", p, out.x) && Float(*v, "y", p, out.y) && Float(*v, "z", p, out.z) &&
              Float(*v, "w", p, out.w))) {
            return false;
        }
        const float len = glm::length(out);
        // A zero quaternion describes no rotation and cannot be scaled to unit length, so it is
        // refused. Others are divided by their length: (0, 0, 0, 2) becomes (0, 0, 0, 1).
        if (!(len > 1e-6f)) return Fail(name, "is not a rotation (zero length)");
        out /= len;
        return true;
    }

    // An absent list reads as empty; a present one must be an array of objects.
    const InJson* OptionalList(const InJson& obj, const std::string& name) {
        auto it = obj.find(name);
        // Null counts as absent. The empty array belongs to the Reader, so callers can loop over
        // either result alike, but must not keep the pointer longer than the Reader.
        if (it == obj.end() || it->is_null()) return &emptyList_;
        if (!it->is_array()) {
            Fail(name, "is not a list");
            return nullptr;
        }
        return &*it;
    }

    // Entries are named by index, so a bad count in the third tool cell is reported as
    // "_toolCells[2].count". One bad entry fails the whole list; none is skipped.
    bool Cells(const InJson& obj, const std::string& name, std::vector<ItemCell>& out) {
        const InJson* list = OptionalList(obj, name);
        if (!list) return false;
        out.clear();
        for (size_t i = 0; i < list->size(); ++i) {
            const std::string where = name + "[" + std::to_string(i) + "]";
            const InJson& e = (*list)[i];
            if (!e.is_object()) return Fail(where, "is not an object");
            ItemCell cell;
            if (!Int(e, "id", where + ".", cell.id) || !Int(e, "count", where + ".", cell.count)) return false;
            out.push_back(cell);
        }
        return true;
    }

private:
    // Refers to the caller's string, which must outlive the Reader.
    std::string& error_;
    InJson emptyList_ = InJson::array();
};

std::optional<InJson> ParseObject(std::string_view text, std::string& error) {
    // With exceptions turned off, a syntax error comes back as a discarded value. Empty text fails
    // the same way and only gets its own message.
    InJson j = InJson::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = text.empty() ? "text is empty" : "text is not valid JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "text is not a JSON object";
        return std::nullopt;
    }
    return j;
}

}  // namespace

// These names must match the ones PlayerDataFromJson asks for. It requires all six members, so a
// name changed on one side alone makes every such record fail as "is missing".
std::string ToJson(const PlayerData& data) {
    OutJson j = OutJson::object();
    j["position"] = Vec3Json(data.position);
    j["rotation"] = QuatJson(data.rotation);
    j["health"] = data.health;
    j["sat"] = data.sat;
    j["toolId"] = data.toolId;
    j["armorId"] = data.armorId;
    return j.dump();
}

// A name that differs from the reader's would raise no error here: lists are optional on reading,
// so those cells would silently come back empty.
std::string ToJson(const InventoryData& data) {
    OutJson j = OutJson::object();
    j["_blockCells"] = CellsJson(data._blockCells);
    j["_toolCells"] = CellsJson(data._toolCells);
    j["_itemCells"] = CellsJson(data._itemCells);
    return j.dump();
}

std::string ToJson(const WorldData& data) {
    OutJson j = OutJson::object();
    j["hour"] = data.hour;
    OutJson list = OutJson::array();
    for (const StoredObjectData& stored : data.storedObjects) {
        OutJson e = OutJson::object();
        e["_id"] = stored._id;
        e["pos"] = Vec3Json(stored.pos);
        list.push_back(std::move(e));
    }
    j["storedObjects"] = std::move(list);
    return j.dump();
}

std::optional<PlayerData> PlayerDataFromJson(std::string_view text, std::string& error) {
    std::optional<InJson> j = ParseObject(text, error);
    if (!j) return std::nullopt;
    Reader r(error);
    PlayerData data;
    // Members are read in the order they are written, and the chain stops at the first failure, so
    // the error describes the first bad member.
    if (!r.Vec3(*j, "position", data.position) || !r.Quat(*j, "rotation", data.rotation) ||
        !r.Int(*j, "health", "", data.health) || !r.Int(*j, "sat", "", data.sat) ||
        !r.Int(*j, "toolId", "", data.toolId) || !r.Int(*j, "armorId", "", data.armorId)) {
        return std::nullopt;
    }
    return data;
}

std::optional<InventoryData> InventoryDataFromJson(std::string_view text, std::string& error) {
    std::optional<InJson> j = ParseObject(text, error);
    if (!j) return std::nullopt;
    Reader r(error);
    InventoryData data;
    if (!r.Cells(*j, "_blockCells", data._blockCells) || !r.Cells(*j, "_toolCells", data._toolCells) ||
        !r.Cells(*j, "_itemCells", data._itemCells)) {
        return std::nullopt;
    }
    return data;
}

std::optional<WorldData> WorldDataFromJson(std::string_view text, std::string& error) {
    std::optional<InJson> j = ParseObject(text, error);
    if (!j) return std::nullopt;
    Reader r(error);
    WorldData data;
    // The hour is required, while a world without a list of stored objects reads as one with none.
    if (!r.Int(*j, "hour", "", data.hour)) return std::nullopt;
    const InJson* list = r.OptionalList(*j, "storedObjects");
    if (!list) return std::nullopt;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string where = "storedObjects[" + std::to_string(i) + "]";
        const InJson& e = (*list)[i];
        if (!e.is_object()) {
            r.Fail(where, "is not an object");
            return std::nullopt;
        }
        StoredObjectData stored;
        if (!r.Int(e, "_id", where + ".", stored._id)) return std::nullopt;
        // The position's members are named from the entry, so the message points at it.
        const InJson* pos = r.Object(e, "pos", where + ".pos");
        if (!pos) return std::nullopt;
        const std::string p = where + ".pos.";
        if (!r.Float(*pos, "x", p, stored.pos.x) || !r.Float(*pos, "y", p, stored.pos.y) ||
            !r.Float(*pos, "z", p, stored.pos.z)) {
            return std::nullopt;
        }
        // Reached only once the id and all three coordinates have been read, so the list never
        // holds a partly filled entry.
        data.storedObjects.push_back(stored);
    }
    return data;
}

}  // namespace Thornvale
