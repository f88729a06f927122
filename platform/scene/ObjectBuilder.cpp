/*
 * Builds object trees from descriptions, for one template or for a scene's list of roots. MakeTree
 * creates the objects and components and lists them, SetFields fills the components from JSON and
 * resolves references, and Create runs setup and OnCreate. The lists made in the first pass drive
 * the later ones, and Undo uses them to destroy everything created when either of the first two
 * passes fails. Checks run the same passes in a scratch scene but stop before Create.
 */
#include "platform/scene/ObjectBuilder.h"

#include <algorithm>
#include <deque>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/scene/ComponentRegistry.h"

namespace tv {

namespace {

// One created component with what the later passes need. All its pointers are borrowed: the
// descriptions and the Names must outlive the build.
struct Made {
    Component* component;
    const ComponentType* type;
    const ComponentDesc* desc;
    // The object's file and path, kept once an object in the build's Names.
    const std::string* file;
    const std::string* objectPath;
    int rank;
};

// Paths and files of the objects of one build, at addresses that stay put as it grows.
using Names = std::deque<std::string>;

// The scene whose objects are being created, so clones made by OnCreate during a load land in
// it even before the engine has made it current.
Scene* g_building = nullptr;

// Pass one: objects and components, no fields yet.
bool MakeTree(Scene& scene, const ObjectDesc& desc, SceneObject* parent, const std::string& parentPath,
              BuildContext& ctx, std::vector<Made>& made, std::vector<SceneObject*>& objects, Names& names) {
    // A child "Lamp" of "Hall" gets the path "Hall/Lamp". The reference stays good through the
    // recursion below, which adds more names.
    const std::string& path = names.emplace_back(parentPath.empty() ? desc.name : parentPath + "/" + desc.name);
    // Children without a file of their own inherit the one in force, so it is put back at the end
    // for the siblings that follow. Failing returns skip that, as the build stops there.
    std::string outerFile;
    if (!desc.file.empty()) {
        outerFile = ctx.file();
        ctx.SetFile(desc.file);
    }
    const std::string& file = names.emplace_back(ctx.file());
    SceneObject& o = scene.CreateObject(desc.name, parent);
    // Listed before anything can fail, so Undo also finds an object that is only half made.
    // Parents come before their children, which makes the first entry the root of a template.
    objects.push_back(&o);
    o.tag = desc.tag;
    o.transform().SetLocalPosition(desc.position);
    o.transform().SetLocalRotation(desc.rotation);
    o.transform().SetLocalScale(desc.scale);
    ctx.objectPath = path;
    ctx.field.clear();
    if (desc.layer < 0 || desc.layer > 31) return ctx.Fail("layer " + std::to_string(desc.layer) + " is not 0 to 31");
    o.SetLayer(desc.layer);
    for (const ComponentDesc& cs : desc.components) {
        const ComponentType* type = ComponentRegistry::Find(cs.type);
        if (!type) {
            ctx.field.clear();
            return ctx.Fail("unknown component type \"" + cs.type + "\"");
        }
        Component& c = o.AdoptComponent(type->make(), type->name, type->hooks, false);
        made.push_back({&c, type, &cs, &file, &path, type->rank()});
    }
    for (const ObjectDesc& child : desc.children) {
        if (!MakeTree(scene, child, &o, path, ctx, made, objects, names)) return false;
    }
    // Inactive objects are switched off once their components exist, so they hear of it.
    if (!desc.active) o.SetActive(false);
    if (!desc.file.empty()) ctx.SetFile(outerFile);
    return true;
}

// Pass two: fields, then references once everything exists.
bool SetFields(std::vector<Made>& made, BuildContext& ctx) {
    // Setters for references and bindings keep the address of the field they will fill, so
    // components must not move between this loop and RunDeferred.
    for (Made& m : made) {
        ctx.objectPath = *m.objectPath;
        ctx.SetFile(*m.file);
        // In-code descriptions may leave the fields null: nothing to set.
        if (m.desc->fields.is_null()) continue;
        if (!m.desc->fields.is_object()) {
            ctx.field = m.desc->type;
            return ctx.Fail("component fields must be an object");
        }
        for (auto it = m.desc->fields.begin(); it != m.desc->fields.end(); ++it) {
            // A value spliced in from another file is reported against that file.
            if (!m.desc->fieldFiles.empty()) {
                // A field with no entry goes back to the object's own file, since the field before
                // it may have switched to another.
                auto from = m.desc->fieldFiles.find(it.key());
                ctx.SetFile(from != m.desc->fieldFiles.end() ? from->second : *m.file);
            }
            // Gives messages a place such as "Lamp.range".
            ctx.field.assign(m.desc->type).append(1, '.').append(it.key());
            auto setter = m.type->fields.find(it.key());
            if (setter == m.type->fields.end()) return ctx.Fail("unknown field");
            if (!setter->second(*m.component, it.value(), ctx)) return false;
        }
    }
    ctx.field.clear();
    return ctx.RunDeferred();
}

// Pass three: in-code setup, then OnCreate in creation order.
void Create(Scene& scene, std::vector<Made>& made) {
    // Setup runs for every component, in tree order, before the first OnCreate, so an OnCreate
    // sees the others already set up.
    for (Made& m : made) {
        if (m.desc->setup) m.desc->setup(*m.component);
    }
    // A stable sort keeps tree order within a rank: A, B, C with ranks 1, 0, 0 are created as B,
    // C, A.
    std::stable_sort(made.begin(), made.end(), [](const Made& a, const Made& b) { return a.rank < b.rank; });
    // An OnCreate may clone a template, which enters Create again. Saving the outer scene here and
    // restoring it below lets such builds nest.
    Scene* outer = g_building;
    g_building = &scene;
    Engine* engine = Engine::Current();
    Scene* outerEngine = engine ? engine->SetSceneUnderConstruction(&scene) : nullptr;
    for (Made& m : made) {
        // An earlier OnCreate in this loop may have destroyed the object, so this is asked just
        // before each call.
        if (m.component->object().IsDestroyed()) continue;
        scene.RunCreate(*m.component);
    }
    if (engine) engine->SetSceneUnderConstruction(outerEngine);
    g_building = outer;
}

// Destroys just the tops of what was built, leaving their descendants to go with them. A clone's
// parent that existed before the build is not in `objects`, so the clone's root counts as a top
// and the parent itself is kept.
void Undo(Scene& scene, std::vector<SceneObject*>& objects) {
    for (SceneObject* o : objects) {
        if (!o->parent() || std::find(objects.begin(), objects.end(), o->parent()) == objects.end()) scene.Destroy(*o);
    }
}

// A template's tree with every field set and reference resolved; OnCreate runs only when
// `create` is set (a check builds into a scratch scene and stops before it).
SceneObject* BuildTemplate(Scene& scene, const Template& templ, const Vec3& position, const Quat& rotation,
                           SceneObject* parent, std::string* error, bool create) {
    BuildContext ctx(scene, templ.file.empty() ? templ.name : templ.file);
    std::vector<Made> made;
    std::vector<SceneObject*> objects;
    Names names;
    bool ok = MakeTree(scene, templ.root, parent, "", ctx, made, objects, names);
    SceneObject* root = objects.empty() ? nullptr : objects.front();
    if (ok && root) {
        // The caller's placement replaces the position and rotation that MakeTree took from the
        // description.
        root->transform().SetPositionAndRotation(position, rotation);
        root->templateName = templ.name;
        // Must be set before SetFields, whose deferred references resolve their paths from this
        // root.
        ctx.SetTemplateRoot(root);
        ok = SetFields(made, ctx);
    }
    if (!ok) {
        Undo(scene, objects);
        if (error) *error = ctx.error();
        return nullptr;
    }
    if (create) Create(scene, made);
    return root;
}

// All roots share one context and one list, so references may cross from one root to another and
// creation order is sorted over the whole scene. One bad root undoes them all.
bool BuildRootList(Scene& scene, const std::vector<ObjectDesc>& roots, const std::string& file, std::string& error,
                   bool create) {
    BuildContext ctx(scene, file);
    std::vector<Made> made;
    std::vector<SceneObject*> objects;
    Names names;
    bool ok = true;
    for (const ObjectDesc& r : roots) {
        // Stops at the first failure; `objects` already holds the finished roots and the partial
        // one for Undo.
        if (!(ok = MakeTree(scene, r, nullptr, "", ctx, made, objects, names))) break;
    }
    if (ok) ok = SetFields(made, ctx);
    if (!ok) {
        Undo(scene, objects);
        error = ctx.error();
        return false;
    }
    if (create) Create(scene, made);
    return true;
}

}  // namespace

SceneObject* ObjectBuilder::Clone(Scene& scene, const Template& templ, const Vec3& position, const Quat& rotation,
                                  SceneObject* parent, std::string* error) {
    // A local text, so the warning has its reason even when the caller passes no `error`.
    std::string err;
    SceneObject* root = BuildTemplate(scene, templ, position, rotation, parent, &err, true);
    if (!root) {
        if (error) *error = err;
        Log::Warning("cannot clone \"" + templ.name + "\": " + err);
    }
    return root;
}

bool ObjectBuilder::BuildRoots(Scene& scene, const std::vector<ObjectDesc>& roots, const std::string& file,
                               std::string& error) {
    return BuildRootList(scene, roots, file, error, true);
}

bool ObjectBuilder::CheckTemplate(const Template& templ, std::string& error) {
    // The scratch scene ends with this function, so the root is only compared with null and never
    // handed out. Setters and asset loads do run, while setup and OnCreate do not.
    Scene scratch("check " + templ.name);
    return BuildTemplate(scratch, templ, Vec3(0.0f), IdentityRotation(), nullptr, &error, false) != nullptr;
}

bool ObjectBuilder::CheckRoots(const std::vector<ObjectDesc>& roots, const std::string& file, std::string& error) {
    Scene scratch("check " + file);
    return BuildRootList(scratch, roots, file, error, false);
}

// Set only while Create is calling OnCreate; null during the first two passes and between builds.
Scene* ObjectBuilder::SceneBeingBuilt() { return g_building; }

SceneObject* Clone(const Template& templ, const Vec3& position, const Quat& rotation, SceneObject* parent) {
    Engine* engine = Engine::Current();
    // The parent's scene comes first, even while another scene is being built; then the scene
    // under construction, then the engine's current one.
    Scene* scene = parent ? &parent->scene() : g_building ? g_building : (engine ? engine->scene() : nullptr);
    if (!scene) {
        Log::Warning("cannot clone \"" + templ.name + "\": no scene is running");
        return nullptr;
    }
    return ObjectBuilder::Clone(*scene, templ, position, rotation, parent);
}

// For template fields that may be empty: null gives a warning and a null result.
SceneObject* Clone(const Template* templ, const Vec3& position, const Quat& rotation, SceneObject* parent) {
    if (!templ) {
        Log::Warning("cannot clone: the template is not set");
        return nullptr;
    }
    return Clone(*templ, position, rotation, parent);
}

}  // namespace tv
