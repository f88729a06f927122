#pragma once
// The one way a JSON value becomes a typed value, for scene data and save records alike: one
// type dispatch (truth values, whole numbers of any width, floats, texts, enums by name or
// number, lists, optionals, vectors, rotations, colours and records declared with
// TV_JSON_RECORD), with the strictness of the caller as a small policy.
//
// A reader says how strict it is, where it is (the member path for messages), how a fault
// reads in its own words, and may read some types its own way (scene data has references,
// assets, Euler angles and "#rrggbb" colours):
//
//   struct Reader {
//       const JsonPolicy& policy() const;
//       std::string& path();
//       bool Fail(JsonFault fault, JsonWant want, const Json& value, const std::string& detail);
//       bool ReadOwn(const Json& value, Special& out);  // optional, any number of types
//   };
//
// Rules every reader shares: a whole-number member refuses numbers outside its type's range;
// a float member refuses numbers no 32-bit float holds (1e39); an enum reads a registered name
// or a number that is one of its values (any number when the enum has no names); a rotation of
// zero length is refused.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/scene/EnumNames.h"

// Declares the members of a record, in the order they are written and read.
#define TV_JSON_RECORD(Type, ...)                                       \
    template <class TvVisitor>                                          \
    static void VisitJsonMembers(TvVisitor&& tvVisit) {                 \
        using TvSelf = Type;                                            \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TV_JSON_MEMBER_, __VA_ARGS__)) \
    }
#define TV_JSON_MEMBER_(member) tvVisit(#member, &TvSelf::member);

namespace tv {

using Json = nlohmann::json;

// What reading does with a member the text leaves out (lists and optionals may always be absent).
enum class AbsentMembers { Keep, Refuse };
// What reading does with a member the record does not declare.
enum class UnknownMembers { Refuse, Skip };

struct JsonPolicy {
    // A whole number written with a fraction part (3.0) reads into a whole-number member.
    bool wholeFromFraction = false;
    UnknownMembers unknown = UnknownMembers::Refuse;
    AbsentMembers absent = AbsentMembers::Keep;
};

// Authored data: 3.0 for a count and a misspelt member are errors; what is left out keeps its
// default.
inline constexpr JsonPolicy kAuthoredData{false, UnknownMembers::Refuse, AbsentMembers::Keep};
// Files the game wrote itself: read as they have always been read. Members a later version
// added are skipped by an older one, and 3.0 is 3.
inline constexpr JsonPolicy kWrittenRecord{true, UnknownMembers::Skip, AbsentMembers::Keep};

enum class JsonFault { WrongKind, NotWhole, OutOfRange, NotFinite, UnknownName, UnknownValue, Missing, UnknownMember, ZeroRotation };
// What a member wanted, for WrongKind messages.
enum class JsonWant { Bool, Whole, Number, Text, Object, List, EnumValue };

template <class T>
concept JsonRecordType = requires { T::VisitJsonMembers([](const char*, auto) {}); };

// Makes `q` unit length; false for a zero quaternion, which is no rotation.
bool NormalizeRotation(Quat& q);

namespace json_codec {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Steps the reader's path into a member or a list entry, and back out when it goes.
class PathStep {
public:
    PathStep(std::string& path, std::string_view member) : path_(path), saved_(path) {
        if (!path_.empty()) path_ += '.';
        path_ += member;
    }
    PathStep(std::string& path, size_t index) : path_(path), saved_(path) {
        path_ += '[' + std::to_string(index) + ']';
    }
    ~PathStep() { path_ = saved_; }
    PathStep(const PathStep&) = delete;
    PathStep& operator=(const PathStep&) = delete;

private:
    std::string& path_;
    std::string saved_;
};

template <class T, class R>
bool Read(const Json& v, T& out, R& r);

// A whole number into `out`, range-checked for its type.
template <class I, class R>
bool ReadWhole(const Json& v, I& out, R& r, JsonWant want) {
    long long n = 0;
    if (v.is_number_unsigned()) {
        // Read as unsigned, so 64-bit unsigned members past the signed range come back too.
        const unsigned long long u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<I>::max())) {
            return r.Fail(JsonFault::OutOfRange, want, v, v.dump());
        }
        out = static_cast<I>(u);
        return true;
    } else if (v.is_number_integer()) {
        n = v.get<long long>();
    } else if (v.is_number_float() && r.policy().wholeFromFraction) {
        const double d = v.get<double>();
        if (!(d == std::floor(d)) || d < -9.2e18 || d > 9.2e18) return r.Fail(JsonFault::NotWhole, want, v, v.dump());
        n = static_cast<long long>(d);
    } else {
        return r.Fail(JsonFault::WrongKind, want, v, "");
    }
    if (n < static_cast<long long>(std::numeric_limits<I>::min()) ||
        (n > 0 && static_cast<unsigned long long>(n) > static_cast<unsigned long long>(std::numeric_limits<I>::max()))) {
        return r.Fail(JsonFault::OutOfRange, want, v, std::to_string(n));
    }
    out = static_cast<I>(n);
    return true;
}

// A number into a float or double: finite, and within a float's range for a float (the
// fault's detail is the number for a float, empty for a double).
template <class F, class R>
bool ReadNumber(const Json& v, F& out, R& r) {
    if (!v.is_number()) return r.Fail(JsonFault::WrongKind, JsonWant::Number, v, "");
    const double d = v.get<double>();
    if constexpr (std::is_same_v<F, float>) {
        if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
            return r.Fail(JsonFault::NotFinite, JsonWant::Number, v, v.dump());
        }
    } else if (!std::isfinite(d)) {
        return r.Fail(JsonFault::NotFinite, JsonWant::Number, v, "");
    }
    out = static_cast<F>(d);
    return true;
}

// {"x": .., "y": ..} and the like: the members named, each a float.
template <size_t N, class R>
bool ReadFloatMembers(const Json& v, const char* const (&names)[N], float* out, R& r) {
    if (!v.is_object()) return r.Fail(JsonFault::WrongKind, JsonWant::Object, v, "");
    for (size_t i = 0; i < N; ++i) {
        PathStep step(r.path(), names[i]);
        auto it = v.find(names[i]);
        if (it == v.end()) {
            if (r.policy().absent == AbsentMembers::Refuse) return r.Fail(JsonFault::Missing, JsonWant::Number, v, "");
            continue;
        }
        if (!ReadNumber(*it, out[i], r)) return false;
    }
    return true;
}

template <class T, class R>
bool ReadRecord(const Json& v, T& out, R& r) {
    if (!v.is_object()) return r.Fail(JsonFault::WrongKind, JsonWant::Object, v, "");
    if (r.policy().unknown == UnknownMembers::Refuse) {
        for (const auto& [key, value] : v.items()) {
            bool declared = false;
            // Named apart from the binding: clang before 16 cannot capture a structured binding.
            const std::string& member = key;
            T::VisitJsonMembers([&](const char* name, auto) { declared = declared || member == name; });
            if (!declared) {
                PathStep step(r.path(), key);
                return r.Fail(JsonFault::UnknownMember, JsonWant::Object, value, key);
            }
        }
    }
    bool ok = true;
    T::VisitJsonMembers([&](const char* name, auto member) {
        if (!ok) return;
        auto& field = out.*member;
        using F = std::remove_cvref_t<decltype(field)>;
        constexpr bool mayBeAbsent = IsVector<F>::value || IsOptional<F>::value;
        PathStep step(r.path(), name);
        auto it = v.find(name);
        if (it == v.end() || (it->is_null() && mayBeAbsent)) {
            if constexpr (mayBeAbsent) {
                field = F{};
            } else if (r.policy().absent == AbsentMembers::Refuse) {
                ok = r.Fail(JsonFault::Missing, JsonWant::Object, v, name);
            }
            return;
        }
        ok = Read(*it, field, r);
    });
    return ok;
}

template <class T, class R>
bool Read(const Json& v, T& out, R& r) {
    if constexpr (requires { r.ReadOwn(v, out); }) {
        return r.ReadOwn(v, out);
    } else if constexpr (JsonRecordType<T>) {
        return ReadRecord(v, out, r);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) return r.Fail(JsonFault::WrongKind, JsonWant::Bool, v, "");
        out = v.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        if (v.is_string()) {
            auto e = EnumNames::Parse<T>(v.get<std::string>());
            if (!e) return r.Fail(JsonFault::UnknownName, JsonWant::EnumValue, v, v.get<std::string>());
            out = *e;
            return true;
        }
        std::underlying_type_t<T> n{};
        if (!ReadWhole(v, n, r, JsonWant::EnumValue)) return false;
        if (!EnumNames::IsKnown<T>(static_cast<long long>(n))) {
            return r.Fail(JsonFault::UnknownValue, JsonWant::EnumValue, v, std::to_string(static_cast<long long>(n)));
        }
        out = static_cast<T>(n);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadWhole(v, out, r, JsonWant::Whole);
    } else if constexpr (std::is_floating_point_v<T>) {
        return ReadNumber(v, out, r);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) return r.Fail(JsonFault::WrongKind, JsonWant::Text, v, "");
        out = v.get<std::string>();
        return true;
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return ReadFloatMembers(v, {"x", "y"}, &out.x, r);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return ReadFloatMembers(v, {"x", "y", "z"}, &out.x, r);
    } else if constexpr (std::is_same_v<T, Quat>) {
        float xyzw[] = {out.x, out.y, out.z, out.w};
        if (!ReadFloatMembers(v, {"x", "y", "z", "w"}, xyzw, r)) return false;
        Quat q(xyzw[3], xyzw[0], xyzw[1], xyzw[2]);
        if (!NormalizeRotation(q)) return r.Fail(JsonFault::ZeroRotation, JsonWant::Object, v, "");
        out = q;
        return true;
    } else if constexpr (std::is_same_v<T, Color>) {
        return ReadFloatMembers(v, {"r", "g", "b", "a"}, &out.x, r);
    } else if constexpr (IsVector<T>::value) {
        if (!v.is_array()) return r.Fail(JsonFault::WrongKind, JsonWant::List, v, "");
        // Read in place: entries keep their addresses once read (scene references wait on them).
        out.clear();
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            PathStep step(r.path(), i);
            if (!Read(v[i], out[i], r)) return false;
        }
        return true;
    } else if constexpr (IsOptional<T>::value) {
        typename T::value_type inner{};
        if (!Read(v, inner, r)) return false;
        out = std::move(inner);
        return true;
    } else {
        static_assert(sizeof(T) == 0, "this member type has no JSON form");
        return false;
    }
}

}  // namespace json_codec

}  // namespace tv
