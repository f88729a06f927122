#pragma once
// How an authored JSON value becomes a field of a component. One Read per field type:
// numbers, booleans, texts, vectors, rotations, colours, enumerations (by name or value),
// lists and arrays, references to objects and components (resolved once the whole tree
// exists), templates and other assets by path.
#include <array>
#include <cmath>
#include <concepts>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/BuildContext.h"
#include "platform/scene/EnumNames.h"
#include "platform/scene/Template.h"

namespace tv {

using Json = nlohmann::json;

// A template reference that only accepts templates whose root carries a T.
template <class T>
struct TemplateRef {
    std::shared_ptr<const Template> templ;
    explicit operator bool() const { return static_cast<bool>(templ); }
    const Template* get() const { return templ.get(); }
    const Template* operator->() const { return templ.get(); }
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsTemplateRef : std::false_type {};
template <class T>
struct IsTemplateRef<TemplateRef<T>> : std::true_type {};

std::string JsonKind(const Json& v);
bool ReadFloats(const Json& v, float* out, int count, const char* what, BuildContext& ctx);
bool ReadColor(const Json& v, Color& out, BuildContext& ctx);
bool ReadRotation(const Json& v, Quat& out, BuildContext& ctx);
// A template by path ("templates/Tree").
std::shared_ptr<const Template> ReadTemplate(const Json& v, BuildContext& ctx);

template <class M>
bool ReadField(M& out, const Json& v, BuildContext& ctx);
// Defined with the registry: the template's root must carry a T.
template <class T>
bool CheckTemplateRoot(const TemplateRef<T>& ref, BuildContext& ctx);

template <class T>
bool ReadRefNow(Ref<T>& out, const std::string& path, BuildContext& ctx) {
    SceneObject* o = ctx.FindObject(path);
    if (!o) return ctx.Fail("no object at \"" + path + "\"");
    if constexpr (std::is_same_v<T, SceneObject>) {
        out = Ref<SceneObject>(o);
    } else {
        T* c = o->GetComponent<T>();
        if (!c) return ctx.Fail("the object at \"" + path + "\" has no component of the field's type");
        out = Ref<T>(c);
    }
    return true;
}

// A field type can read itself: `static bool ReadJson(M&, const Json&, BuildContext&)`.
template <class M>
concept SelfReading = requires(M& m, const Json& v, BuildContext& c) {
    { M::ReadJson(m, v, c) } -> std::same_as<bool>;
};

template <class M>
bool ReadField(M& out, const Json& v, BuildContext& ctx) {
    if constexpr (SelfReading<M>) {
        return M::ReadJson(out, v, ctx);
    } else if constexpr (std::is_same_v<M, bool>) {
        if (!v.is_boolean()) return ctx.Fail("expected true or false, found " + JsonKind(v));
        out = v.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<M>) {
        if (v.is_string()) {
            auto e = EnumNames::Parse<M>(v.get<std::string>());
            if (!e) return ctx.Fail("unknown value \"" + v.get<std::string>() + "\"");
            out = *e;
            return true;
        }
        if (!v.is_number_integer()) return ctx.Fail("expected a name or a whole number, found " + JsonKind(v));
        const long long n = v.get<long long>();
        if (!EnumNames::IsKnown<M>(n)) return ctx.Fail("unknown value " + std::to_string(n));
        out = static_cast<M>(n);
        return true;
    } else if constexpr (std::is_integral_v<M>) {
        if (!v.is_number_integer()) return ctx.Fail("expected a whole number, found " + JsonKind(v));
        const long long n = v.get<long long>();
        if (n < static_cast<long long>(std::numeric_limits<M>::min()) ||
            n > static_cast<long long>(std::numeric_limits<M>::max())) {
            return ctx.Fail("number " + std::to_string(n) + " is out of range");
        }
        out = static_cast<M>(n);
        return true;
    } else if constexpr (std::is_floating_point_v<M>) {
        if (!v.is_number()) return ctx.Fail("expected a number, found " + JsonKind(v));
        out = static_cast<M>(v.get<double>());
        return true;
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (!v.is_string()) return ctx.Fail("expected a text, found " + JsonKind(v));
        out = v.get<std::string>();
        return true;
    } else if constexpr (std::is_same_v<M, Vec2>) {
        return ReadFloats(v, &out.x, 2, "[x, y]", ctx);
    } else if constexpr (std::is_same_v<M, Vec3>) {
        return ReadFloats(v, &out.x, 3, "[x, y, z]", ctx);
    } else if constexpr (std::is_same_v<M, Color>) {
        return ReadColor(v, out, ctx);
    } else if constexpr (std::is_same_v<M, Quat>) {
        return ReadRotation(v, out, ctx);
    } else if constexpr (IsVector<M>::value) {
        if (!v.is_array()) return ctx.Fail("expected a list, found " + JsonKind(v));
        out.clear();
        out.resize(v.size());
        // Messages name the entry: "items[3]".
        const std::string listField = ctx.field;
        for (size_t i = 0; i < v.size(); ++i) {
            ctx.field = listField + "[" + std::to_string(i) + "]";
            if (!ReadField(out[i], v[i], ctx)) return false;
        }
        ctx.field = listField;
        return true;
    } else if constexpr (IsArray<M>::value) {
        if (!v.is_array() || v.size() != out.size()) {
            return ctx.Fail("expected a list of " + std::to_string(out.size()) + ", found " + JsonKind(v));
        }
        const std::string listField = ctx.field;
        for (size_t i = 0; i < out.size(); ++i) {
            ctx.field = listField + "[" + std::to_string(i) + "]";
            if (!ReadField(out[i], v[i], ctx)) return false;
        }
        ctx.field = listField;
        return true;
    } else if constexpr (IsRef<M>::value) {
        if (v.is_null()) {
            out.Reset();
            return true;
        }
        if (!v.is_string()) return ctx.Fail("expected an object path, found " + JsonKind(v));
        std::string path = v.get<std::string>();
        M* target = &out;
        ctx.Defer([target, path](BuildContext& c) { return ReadRefNow(*target, path, c); });
        return true;
    } else if constexpr (IsTemplateRef<M>::value) {
        if (v.is_null()) {
            out.templ.reset();
            return true;
        }
        auto t = ReadTemplate(v, ctx);
        if (!t) return false;
        out.templ = t;
        return CheckTemplateRoot(out, ctx);
    } else if constexpr (std::is_same_v<M, std::shared_ptr<const Template>>) {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        out = ReadTemplate(v, ctx);
        return static_cast<bool>(out);
    } else if constexpr (IsShared<M>::value) {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        if (!v.is_string()) return ctx.Fail("expected an asset path, found " + JsonKind(v));
        using A = typename M::element_type;
        out = ctx.LoadAsset<std::remove_const_t<A>>(v.get<std::string>());
        return static_cast<bool>(out);
    } else {
        static_assert(sizeof(M) == 0, "no way to read this field type from scene data");
        return false;
    }
}

}  // namespace tv
