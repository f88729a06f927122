#pragma once
// Plain records to compact JSON and back. Members are written in the order they are declared,
// floats as the shortest text that reads back to the same 32-bit float, always looking like a
// float (0.1f is `0.1`, 2.0f is `2.0`), and reading never throws: a text that is not a valid
// record gives false and a reason naming the member (`member "pos.x" is not a number ...`).
// When a record is read, every list comes back as a list: empty when the member is absent, null
// or []. Other members absent from the text keep the values the record starts with, or, read
// with AbsentMembers::Refuse, make the text invalid. Unknown members are skipped. A rotation is
// read back as a unit quaternion; one of zero length is refused.
//
// A record declares its members once, in order, with TV_JSON_RECORD:
//
//   struct ItemCell {
//       int id = 0;
//       int count = 0;
//       TV_JSON_RECORD(ItemCell, id, count)
//   };
//   struct InventoryData {
//       std::vector<ItemCell> _blockCells, _toolCells, _itemCells;
//       TV_JSON_RECORD(InventoryData, _blockCells, _toolCells, _itemCells)
//   };
//
//   std::string text = tv::RecordToJson(inventory);  // {"_blockCells":[{"id":3,"count":2}],...}
//   InventoryData back;
//   std::string error;
//   if (!tv::RecordFromJson(text, back, &error)) tv::Log::Warning("bad save: " + error);
//
// Member types: bool, whole numbers of any width (range-checked on read), float, double,
// std::string, enums (as their number), tv::Vec2 / Vec3 ({"x","y","z"}), tv::Quat
// ({"x","y","z","w"}), tv::Color ({"r","g","b","a"}), other records, std::vector and
// std::optional of any of these (an empty optional is left out).
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

// Declares the members of a record, in the order they are written.
#define TV_JSON_RECORD(Type, ...)                                       \
    template <class TvVisitor>                                          \
    static void VisitJsonMembers(TvVisitor&& tvVisit) {                 \
        using TvSelf = Type;                                            \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TV_JSON_MEMBER_, __VA_ARGS__)) \
    }
#define TV_JSON_MEMBER_(member) tvVisit(#member, &TvSelf::member);

namespace tv {

// The shortest decimal text that reads back to exactly `value` ("0.1", "100.0", "1e-07");
// not-a-number and infinities, which JSON cannot hold, are written as 0.0.
std::string ShortestFloat(float value);
// A JSON string literal, quotes and escapes included.
std::string JsonQuote(std::string_view text);

// What reading does with a member the text leaves out (lists and optionals may always be absent).
enum class AbsentMembers { Keep, Refuse };

template <class T>
concept JsonRecordType = requires { T::VisitJsonMembers([](const char*, auto) {}); };

namespace json_record {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
void Write(std::string& out, const T& value);

template <size_t N>
void WriteFloats(std::string& out, const char* const (&names)[N], const float* values) {
    out += '{';
    for (size_t i = 0; i < N; ++i) {
        if (i) out += ',';
        out += '"';
        out += names[i];
        out += "\":";
        out += ShortestFloat(values[i]);
    }
    out += '}';
}

template <class T>
void Write(std::string& out, const T& value) {
    if constexpr (JsonRecordType<T>) {
        out += '{';
        bool first = true;
        T::VisitJsonMembers([&](const char* name, auto member) {
            const auto& v = value.*member;
            if constexpr (IsOptional<std::remove_cvref_t<decltype(v)>>::value) {
                if (!v) return;
            }
            if (!first) out += ',';
            first = false;
            out += JsonQuote(name);
            out += ':';
            Write(out, v);
        });
        out += '}';
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        out += std::to_string(static_cast<long long>(value));
    } else if constexpr (std::is_integral_v<T>) {
        out += std::to_string(value);
    } else if constexpr (std::is_same_v<T, float>) {
        out += ShortestFloat(value);
    } else if constexpr (std::is_same_v<T, double>) {
        out += nlohmann::json(std::isfinite(value) ? value : 0.0).dump();
    } else if constexpr (std::is_same_v<T, std::string>) {
        out += JsonQuote(value);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        WriteFloats(out, {"x", "y"}, &value.x);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        WriteFloats(out, {"x", "y", "z"}, &value.x);
    } else if constexpr (std::is_same_v<T, Quat>) {
        const float xyzw[] = {value.x, value.y, value.z, value.w};
        WriteFloats(out, {"x", "y", "z", "w"}, xyzw);
    } else if constexpr (std::is_same_v<T, Color>) {
        WriteFloats(out, {"r", "g", "b", "a"}, &value.x);
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        for (size_t i = 0; i < value.size(); ++i) {
            if (i) out += ',';
            Write(out, value[i]);
        }
        out += ']';
    } else if constexpr (IsOptional<T>::value) {
        if (value) Write(out, *value);
        else out += "null";
    } else {
        static_assert(sizeof(T) == 0, "this member type has no JSON form");
    }
}

// Reading: `where` names the member for the message; empty is the whole text.
struct ReadContext {
    std::string* error = nullptr;
    AbsentMembers absent = AbsentMembers::Keep;
};

std::string KindOf(const nlohmann::json& v);
bool Fail(const ReadContext& cx, const std::string& where, const std::string& what);
inline bool FailKind(const ReadContext& cx, const std::string& where, const char* expected, const nlohmann::json& v) {
    return Fail(cx, where, std::string("is not ") + expected + " (found " + KindOf(v) + ")");
}
// Makes `q` unit length; false for a zero quaternion, which is no rotation.
bool NormalizeRotation(Quat& q);

template <class T>
bool Read(const nlohmann::json& v, T& out, const std::string& where, const ReadContext& cx);

template <size_t N>
bool ReadFloats(const nlohmann::json& v, const char* const (&names)[N], float* out, const std::string& where,
                const ReadContext& cx) {
    if (!v.is_object()) return FailKind(cx, where, "a JSON object", v);
    for (size_t i = 0; i < N; ++i) {
        const std::string path = where + "." + names[i];
        auto it = v.find(names[i]);
        if (it == v.end()) {
            if (cx.absent == AbsentMembers::Refuse) return Fail(cx, path, "is missing");
            continue;
        }
        if (!Read(*it, out[i], path, cx)) return false;
    }
    return true;
}

template <class T>
bool Read(const nlohmann::json& v, T& out, const std::string& where, const ReadContext& cx) {
    if constexpr (JsonRecordType<T>) {
        if (!v.is_object()) return FailKind(cx, where, "a JSON object", v);
        bool ok = true;
        T::VisitJsonMembers([&](const char* name, auto member) {
            if (!ok) return;
            auto& field = out.*member;
            using F = std::remove_cvref_t<decltype(field)>;
            constexpr bool mayBeAbsent = IsVector<F>::value || IsOptional<F>::value;
            auto it = v.find(name);
            const std::string path = where.empty() ? std::string(name) : where + "." + name;
            if (it == v.end() || (it->is_null() && mayBeAbsent)) {
                if constexpr (mayBeAbsent) {
                    field = F{};
                } else if (cx.absent == AbsentMembers::Refuse) {
                    ok = Fail(cx, path, "is missing");
                }
                return;
            }
            ok = Read(*it, field, path, cx);
        });
        return ok;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) return FailKind(cx, where, "true or false", v);
        out = v.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        using I = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
        long long n = 0;
        if (v.is_number_unsigned()) {
            // Read as unsigned, so 64-bit unsigned members past the signed range come back too.
            const unsigned long long u = v.get<unsigned long long>();
            if (u > static_cast<unsigned long long>(std::numeric_limits<I>::max())) {
                return Fail(cx, where, "is out of range (" + v.dump() + ")");
            }
            out = static_cast<T>(static_cast<I>(u));
            return true;
        } else if (v.is_number_integer()) {
            n = v.get<long long>();
        } else if (v.is_number_float()) {
            // A whole number written with a fraction part (3.0) is still that number.
            const double d = v.get<double>();
            if (!(d == std::floor(d)) || d < -9.2e18 || d > 9.2e18) {
                return Fail(cx, where, "is not a whole number (found " + v.dump() + ")");
            }
            n = static_cast<long long>(d);
        } else {
            return FailKind(cx, where, "a whole number", v);
        }
        if (n < static_cast<long long>(std::numeric_limits<I>::min()) ||
            (n > 0 && static_cast<unsigned long long>(n) > static_cast<unsigned long long>(std::numeric_limits<I>::max()))) {
            return Fail(cx, where, "is out of range (" + std::to_string(n) + ")");
        }
        out = static_cast<T>(static_cast<I>(n));
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!v.is_number()) return FailKind(cx, where, "a number", v);
        const double d = v.get<double>();
        if constexpr (std::is_same_v<T, float>) {
            if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
                return Fail(cx, where, "is not a finite 32-bit number (found " + v.dump() + ")");
            }
        } else if (!std::isfinite(d)) {
            return Fail(cx, where, "is not a finite number");
        }
        out = static_cast<T>(d);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) return FailKind(cx, where, "a text", v);
        out = v.get<std::string>();
        return true;
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return ReadFloats(v, {"x", "y"}, &out.x, where, cx);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return ReadFloats(v, {"x", "y", "z"}, &out.x, where, cx);
    } else if constexpr (std::is_same_v<T, Quat>) {
        float xyzw[] = {out.x, out.y, out.z, out.w};
        if (!ReadFloats(v, {"x", "y", "z", "w"}, xyzw, where, cx)) return false;
        Quat q(xyzw[3], xyzw[0], xyzw[1], xyzw[2]);
        if (!NormalizeRotation(q)) return Fail(cx, where, "is not a rotation (zero length)");
        out = q;
        return true;
    } else if constexpr (std::is_same_v<T, Color>) {
        return ReadFloats(v, {"r", "g", "b", "a"}, &out.x, where, cx);
    } else if constexpr (IsVector<T>::value) {
        if (!v.is_array()) return FailKind(cx, where, "a list", v);
        T items;
        items.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            if (!Read(v[i], items[i], where + "[" + std::to_string(i) + "]", cx)) return false;
        }
        out = std::move(items);
        return true;
    } else if constexpr (IsOptional<T>::value) {
        typename T::value_type inner{};
        if (!Read(v, inner, where, cx)) return false;
        out = std::move(inner);
        return true;
    } else {
        static_assert(sizeof(T) == 0, "this member type has no JSON form");
        return false;
    }
}

// Parses without throwing; false with a reason for a text that is not JSON.
bool Parse(std::string_view text, nlohmann::json& out, std::string* error);

}  // namespace json_record

// The record as compact JSON, members in declared order.
template <JsonRecordType T>
std::string RecordToJson(const T& record) {
    std::string out;
    json_record::Write(out, record);
    return out;
}

// Reads `text` into `out`. On failure `out` is left as it was and `error` (when given) says
// what is wrong and where.
template <JsonRecordType T>
bool RecordFromJson(std::string_view text, T& out, std::string* error = nullptr,
                    AbsentMembers absent = AbsentMembers::Keep) {
    nlohmann::json root;
    if (!json_record::Parse(text, root, error)) return false;
    T read = out;
    if (!json_record::Read(root, read, "", json_record::ReadContext{error, absent})) return false;
    out = std::move(read);
    return true;
}

}  // namespace tv
