#pragma once
// How an authored JSON value becomes a field of a component: the one codec (JsonCodec.h) with
// the authored-data policy, plus what only scene data has: vectors as [x, y, z], rotations as
// Euler angles, colours as "#rrggbb", fixed-size arrays, references to objects and components
// (resolved once the whole tree exists), templates and other assets by path, and field types
// that read themselves. Records declared with TV_JSON_RECORD read member by member, a member
// they do not declare being an error.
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
#include "platform/store/JsonCodec.h"

namespace tv {

// A template reference that only accepts templates whose root carries a T.
template <class T>
struct TemplateRef {
    std::shared_ptr<const Template> templ;
    explicit operator bool() const { return static_cast<bool>(templ); }
    const Template* get() const { return templ.get(); }
    const Template* operator->() const { return templ.get(); }
};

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

// Scene data as the codec reads it: messages in the loader's words, the field path in the
// build context, and the types only scene data has.
class SceneReader {
public:
    explicit SceneReader(BuildContext& ctx) : ctx_(ctx) {}
    const JsonPolicy& policy() const { return kAuthoredData; }
    std::string& path() { return ctx_.field; }
    bool Fail(JsonFault fault, JsonWant want, const Json& value, const std::string& detail);

    template <SelfReading M>
    bool ReadOwn(const Json& v, M& out) {
        return M::ReadJson(out, v, ctx_);
    }
    bool ReadOwn(const Json& v, Vec2& out) { return ReadFloats(v, &out.x, 2, "[x, y]", ctx_); }
    bool ReadOwn(const Json& v, Vec3& out) { return ReadFloats(v, &out.x, 3, "[x, y, z]", ctx_); }
    bool ReadOwn(const Json& v, Color& out) { return ReadColor(v, out, ctx_); }
    bool ReadOwn(const Json& v, Quat& out) { return ReadRotation(v, out, ctx_); }

    template <class T, size_t N>
    bool ReadOwn(const Json& v, std::array<T, N>& out) {
        if (!v.is_array() || v.size() != N) {
            return ctx_.Fail("expected a list of " + std::to_string(N) + ", found " + JsonKind(v));
        }
        for (size_t i = 0; i < N; ++i) {
            json_codec::PathStep step(ctx_.field, i);
            if (!json_codec::Read(v[i], out[i], *this)) return false;
        }
        return true;
    }

    template <class T>
    bool ReadOwn(const Json& v, Ref<T>& out) {
        if (v.is_null()) {
            out.Reset();
            return true;
        }
        if (!v.is_string()) return ctx_.Fail("expected an object path, found " + JsonKind(v));
        std::string path = v.get<std::string>();
        Ref<T>* target = &out;
        ctx_.Defer([target, path](BuildContext& c) { return ReadRefNow(*target, path, c); });
        return true;
    }

    template <class T>
    bool ReadOwn(const Json& v, TemplateRef<T>& out) {
        if (v.is_null()) {
            out.templ.reset();
            return true;
        }
        auto t = ReadTemplate(v, ctx_);
        if (!t) return false;
        out.templ = t;
        return CheckTemplateRoot(out, ctx_);
    }

    bool ReadOwn(const Json& v, std::shared_ptr<const Template>& out) {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        out = ReadTemplate(v, ctx_);
        return static_cast<bool>(out);
    }

    // Any other asset by path ("sprites/Axe").
    template <class A>
        requires(!std::is_same_v<std::remove_const_t<A>, Template>)
    bool ReadOwn(const Json& v, std::shared_ptr<A>& out) {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        if (!v.is_string()) return ctx_.Fail("expected an asset path, found " + JsonKind(v));
        out = ctx_.LoadAsset<std::remove_const_t<A>>(v.get<std::string>());
        return static_cast<bool>(out);
    }

private:
    BuildContext& ctx_;
};

template <class M>
bool ReadField(M& out, const Json& v, BuildContext& ctx) {
    SceneReader reader(ctx);
    return json_codec::Read(v, out, reader);
}

}  // namespace tv
