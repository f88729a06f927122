/*
 * Gives the scene tests their component types: a manager that claims a static instance, a boss
 * that looks for it and clones a template, and a component whose many fields exercise the JSON
 * reader. Registration runs during static initialisation, so the type names are known before a
 * test loads a scene.
 */
#include "TestComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"

namespace scenetest {

tv::Ref<Manager> Manager::instance;

void Manager::OnCreate() {
    // A second manager created while the first lives returns here, and its registered stays false.
    if (instance) return;
    instance = this;
    registered = true;
}

void Boss::OnCreate() {
    sawManager = static_cast<bool>(Manager::instance);
    // The clone is made while the boss itself is being created, which lets tests check which scene
    // receives it.
    if (spawn) spawned = tv::Clone(spawn.get(), tv::Vec3(0.0f), tv::IdentityRotation());
}

bool Entry::ReadJson(Entry& out, const tv::Json& v, tv::BuildContext& ctx) {
    if (!v.is_object()) return ctx.Fail("expected an entry {\"id\", \"title\"}");
    // The path is kept so each key extends the same base: with "entries", the keys give
    // "entries.id" and "entries.title", not "entries.id.title". It is put back only on success, so
    // after a failure the context still points at the key.
    const std::string field = ctx.field;
    for (auto it = v.begin(); it != v.end(); ++it) {
        ctx.field = field + "." + it.key();
        bool ok = false;
        if (it.key() == "id") ok = tv::ReadField(out.id, it.value(), ctx);
        else if (it.key() == "title") ok = tv::ReadField(out.title, it.value(), ctx);
        else ok = ctx.Fail("unknown field");
        if (!ok) return false;
    }
    ctx.field = field;
    return true;
}

namespace {
// The && chain stops at the first registration that returns false.
const bool registered =
    tv::EnumNames::Register<Kind>({{"Axe", Kind::Axe}, {"PickAxe", Kind::PickAxe}, {"Sword", Kind::Sword}}) &&
    tv::RegisterComponent<Mark>("TestMark") &&
    tv::RegisterComponent<Fields>("TestFields", [](auto& t) {
        t.Field("count", &Fields::count);
        t.Field("speed", &Fields::speed);
        t.Field("on", &Fields::on);
        t.Field("label", &Fields::label);
        t.Field("offset", &Fields::offset);
        t.Field("turn", &Fields::turn);
        t.Field("tint", &Fields::tint);
        t.Field("kind", &Fields::kind);
        t.Field("counts", &Fields::counts);
        t.Field("pair", &Fields::pair);
        t.Field("entries", &Fields::entries);
        t.Field("target", &Fields::target);
        t.Field("buddy", &Fields::buddy);
        t.Field("targets", &Fields::targets);
        t.Field("material", &Fields::material);
        t.Field("marked", &Fields::marked);
        t.Field("anyTemplate", &Fields::anyTemplate);
        t.Field("onClick", &Fields::onClick);
        t.Handler("PressButton", &Fields::Press);
    }) &&
    tv::RegisterComponent<Manager>("TestManager") &&
    tv::RegisterComponent<Boss>("TestBoss", [](auto& t) {
        t.Field("spawn", &Boss::spawn);
        t.After({"TestManager"});
    });
}  // namespace

}  // namespace scenetest
