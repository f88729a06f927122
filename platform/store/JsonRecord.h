#pragma once
// Plain records to compact JSON and back. Members are written in the order they are declared,
// floats as the shortest text that reads back to the same 32-bit float, always looking like a
// float (0.1f is `0.1`, 2.0f is `2.0`), and reading never throws: a text that is not a valid
// record gives false and a reason naming the member (`member "pos.x" is not a number ...`).
// Reading goes through the one codec (JsonCodec.h) with the written-record policy.
// When a record is read, every list comes back as a list: empty when the member is absent, null
// or []. Other members absent from the text keep the values the record starts with, or, read
// with AbsentMembers::Refuse, make the text invalid. Unknown members are skipped, and 3.0 reads
// into a whole-number member. A rotation is read back as a unit quaternion; one of zero length
// is refused.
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
// std::string, enums (written as their number, read by number or name), tv::Vec2 / Vec3 ({"x","y","z"}), tv::Quat
// ({"x","y","z","w"}), tv::Color ({"r","g","b","a"}), other records, std::vector and
// std::optional of any of these (an empty optional is left out).
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/store/JsonCodec.h"

namespace tv {

// The shortest decimal text that reads back to exactly `value` ("0.1", "100.0", "1e-07");
// not-a-number and infinities, which JSON cannot hold, are written as 0.0.
std::string ShortestFloat(float value);
// A JSON string literal, quotes and escapes included.
std::string JsonQuote(std::string_view text);

namespace json_record {

using json_codec::IsOptional;
using json_codec::IsVector;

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

// Reading a save: the member path for messages, and messages in the store's words
// (`member "pos.x" is not a number (found a text)`).
class RecordReader {
public:
    RecordReader(std::string* error, AbsentMembers absent) : error_(error) { policy_.absent = absent; }
    const JsonPolicy& policy() const { return policy_; }
    std::string& path() { return path_; }
    bool Fail(JsonFault fault, JsonWant want, const nlohmann::json& value, const std::string& detail);

private:
    std::string* error_;
    JsonPolicy policy_ = kWrittenRecord;
    std::string path_;
};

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
    json_record::RecordReader reader(error, absent);
    if (!json_codec::Read(root, read, reader)) return false;
    out = std::move(read);
    return true;
}

}  // namespace tv
