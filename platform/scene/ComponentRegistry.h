#pragma once
// The component registry: a type name maps to a factory, typed field setters, named handlers
// for button bindings, and the types it must be created after. Registering a type is one
// short block beside its class:
//
//   namespace {
//   const bool registered = tv::RegisterComponent<Lamp>("Lamp", [](auto& t) {
//       t.Field("range", &Lamp::range);        // "range": 4.5 in scene data sets Lamp::range
//       t.Handler("Toggle", &Lamp::Toggle);    // a button may bind ["Hall/Lamp", "Toggle"]
//       t.After({"LampSwitch"});               // made after the scene's LampSwitch components
//   });
//   }
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/scene/FieldCodec.h"

namespace tv {

using FieldSetter = std::function<bool(Component&, const Json&, BuildContext&)>;
using Handler = std::function<void(Component&, std::optional<int>)>;

class ComponentType {
public:
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    uint32_t hooks = 0;
    std::map<std::string, FieldSetter> fields;
    std::vector<std::string> fieldOrder;
    std::map<std::string, Handler> handlers;
    std::vector<std::string> createdAfter;

    // Whether components of this type are T or derived from it.
    template <class T>
    bool Is() const {
        const std::type_index key(typeid(T));
        auto it = isCache_.find(key);
        if (it != isCache_.end()) return it->second;
        std::unique_ptr<Component> probe = make();
        const bool is = dynamic_cast<T*>(probe.get()) != nullptr;
        isCache_[key] = is;
        return is;
    }

    // Creation rank, as ComponentRegistry::Rank gives it, remembered between builds.
    int rank() const;

private:
    mutable std::map<std::type_index, bool> isCache_;
    mutable int rank_ = 0;
    // Registrations counted when the rank was worked out; 0 for never.
    mutable size_t rankedAt_ = 0;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    // An authored field; the member may belong to a base class of T.
    template <class M, class C>
    TypeBuilder& Field(const std::string& name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the type or one of its bases");
        type_.fields[name] = [member](Component& c, const Json& v, BuildContext& ctx) {
            return ReadField(static_cast<T&>(c).*member, v, ctx);
        };
        type_.fieldOrder.push_back(name);
        return *this;
    }

    // A field read by hand-written code.
    TypeBuilder& Custom(const std::string& name, std::function<bool(T&, const Json&, BuildContext&)> read) {
        type_.fields[name] = [read](Component& c, const Json& v, BuildContext& ctx) {
            return read(static_cast<T&>(c), v, ctx);
        };
        type_.fieldOrder.push_back(name);
        return *this;
    }

    // A handler for button bindings, with or without an integer argument.
    template <class C>
    TypeBuilder& Handler(const std::string& name, void (C::*fn)()) {
        type_.handlers[name] = [fn](Component& c, std::optional<int>) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    template <class C>
    TypeBuilder& Handler(const std::string& name, void (C::*fn)(int)) {
        type_.handlers[name] = [fn](Component& c, std::optional<int> arg) { (static_cast<T&>(c).*fn)(arg.value_or(0)); };
        return *this;
    }

    // Components of this type are created after those of the named types in the same tree.
    TypeBuilder& After(std::initializer_list<const char*> names) {
        for (const char* n : names) type_.createdAfter.emplace_back(n);
        return *this;
    }

private:
    ComponentType& type_;
};

class ComponentRegistry {
public:
    static ComponentType& Add(const std::string& name);
    static const ComponentType* Find(const std::string& name);
    // Creation rank: 0 for types that wait for nothing, else one more than what they wait for.
    static int Rank(const std::string& name);
    static std::vector<std::string> Names();
};

template <class T, class F>
bool RegisterComponent(const std::string& name, F&& describe) {
    ComponentType& type = ComponentRegistry::Add(name);
    type.make = [] { return std::unique_ptr<Component>(new T()); };
    type.hooks = HookMaskOf<T>();
    TypeBuilder<T> builder(type);
    describe(builder);
    return true;
}

// A type with no authored fields or handlers.
template <class T>
bool RegisterComponent(const std::string& name) {
    return RegisterComponent<T>(name, [](TypeBuilder<T>&) {});
}

template <class T>
bool Template::RootHas() const {
    for (const ComponentDesc& c : root.components) {
        const ComponentType* type = ComponentRegistry::Find(c.type);
        if (type && type->Is<T>()) return true;
    }
    return false;
}

template <class T>
bool CheckTemplateRoot(const TemplateRef<T>& ref, BuildContext& ctx) {
    if (!ref.templ) return true;
    if (ref.templ->template RootHas<T>()) return true;
    return ctx.Fail("template \"" + ref.templ->name + "\" does not carry the component this field needs at its root");
}

}  // namespace tv
