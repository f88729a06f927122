/*
 * Turns the scene's creatures into JSON for the console's dump, and hands creatures made by
 * console command over to the population. The list comes from a search of the scene, while the
 * population counts come from MobManager's own two lists, so the two can differ. A creature counts
 * as hostile if it casts to AgrMob, and as neutral otherwise.
 */
#include "app/ConsoleCreatures.h"

#include "creatures/AgrMob.h"
#include "creatures/MobManager.h"
#include "creatures/NeutralMob.h"
#include "platform/core/Scene.h"

namespace Thornvale {

namespace {

using Json = nlohmann::ordered_json;

Json Vec(const tv::Vec3& v) { return Json::array({v.x, v.y, v.z}); }

// Brings a [0, 360) angle into (-180, 180]: 350 becomes -10, while 180 stays 180.
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

// The template a creature was cloned from, named on the clone's root.
std::string TemplateOf(const tv::SceneObject& object) {
    for (const tv::SceneObject* o = &object; o; o = o->parent()) {
        if (!o->templateName.empty()) return o->templateName;
    }
    // An empty string means that no object up to the root carries a template name.
    return "";
}

}  // namespace

Json CreaturesPart(tv::Scene& scene) {
    Json list = Json::array();
    for (Mob* mob : scene.FindAll<Mob>()) {
        const auto* agr = dynamic_cast<const AgrMob*>(mob);
        Json c;
        c["template"] = TemplateOf(mob->object());
        c["kind"] = agr ? "hostile" : "neutral";
        c["pos"] = Vec(mob->transform().position());
        c["yaw"] = Signed(mob->transform().eulerAngles().y);
        c["active"] = mob->active;
        c["chase"] = agr ? agr->chase : false;
        // Only hostile creatures get an hp member; for neutral ones the key is absent, not null.
        if (agr) c["hp"] = agr->hp;
        c["jumping"] = mob->jumping();
        c["rotating"] = mob->rotating();
        c["dying"] = agr ? agr->dying() : false;
        c["object"] = mob->object().Path();
        list.push_back(std::move(c));
    }
    return list;
}

Json PopulationPart() {
    MobManager* mobs = MobManager::Instance();
    if (!mobs) return nullptr;
    return Json{{"hostile", mobs->agrMobs().size()}, {"neutral", mobs->nMobs().size()}};
}

// The result tells whether the object is a creature, not whether it was adopted: with no
// MobManager it is still true.
bool AdoptSpawnedCreature(tv::SceneObject& object) {
    Mob* mob = object.GetComponent<Mob>();
    if (!mob) return false;
    if (MobManager* mobs = MobManager::Instance()) mobs->Adopt(*mob);
    return true;
}

}  // namespace Thornvale
