/*
 * Reads a button binding from scene data and later calls it. Reading stores the handler name and
 * argument at once, but leaves finding the component to a deferred fixup. Each call looks the
 * handler up again by name in the registry, through the type name of the component found.
 */
#include "platform/scene/HandlerBinding.h"

#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"

namespace tv {

bool HandlerBinding::InvokeWith(std::optional<int> callArgument) const {
    Component* c = component.Get();
    if (!c) return false;
    const ComponentType* type = ComponentRegistry::Find(c->typeName());
    if (!type) return false;
    auto it = type->handlers.find(handler);
    if (it == type->handlers.end()) return false;
    it->second(*c, callArgument);
    return true;
}

bool HandlerBinding::ReadJson(HandlerBinding& out, const Json& v, BuildContext& ctx) {
    if (v.is_null()) {
        out = {};
        return true;
    }
    if (!v.is_array() || v.size() < 2 || v.size() > 3 || !v[0].is_string() || !v[1].is_string() ||
        (v.size() == 3 && !v[2].is_number_integer())) {
        return ctx.Fail("expected a binding [\"object path\", \"Handler\"] or [\"object path\", \"Handler\", 0]");
    }
    const std::string path = v[0].get<std::string>();
    out.handler = v[1].get<std::string>();
    // No third element leaves the argument empty, and a handler that takes an int then receives 0.
    out.argument = v.size() == 3 ? std::optional<int>(v[2].get<int>()) : std::nullopt;
    // The fixup keeps this address, so the binding must stay where it is until RunDeferred has
    // run.
    HandlerBinding* target = &out;
    ctx.Defer([target, path](BuildContext& c) {
        SceneObject* o = c.FindObject(path);
        if (!o) return c.Fail("no object at \"" + path + "\"");
        // The first component, in the object's own order, whose type has the handler wins.
        for (const auto& comp : o->components()) {
            const ComponentType* type = ComponentRegistry::Find(comp->typeName());
            if (type && type->handlers.count(target->handler)) {
                target->component = Ref<Component>(comp.get());
                return true;
            }
        }
        return c.Fail("no component of \"" + path + "\" has a handler \"" + target->handler + "\"");
    });
    return true;
}

}  // namespace tv
