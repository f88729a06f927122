// The console's `dump`: the state of the running game as one JSON object.
#include <cmath>

#include "app/Console.h"
#include "app/ConsoleScreens.h"
#include "app/ConsoleCreatures.h"
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "player/EquipmentManager.h"
#include "player/Inventory.h"
#include "player/NotificationManager.h"
#include "player/Player.h"
#include "player/Resource.h"
#include "player/Weapon.h"
#include "ui/GameCanvas.h"
#include "world/WorldManager.h"

namespace Thornvale {

namespace {

using Json = nlohmann::ordered_json;

Json Vec(const tv::Vec3& v) { return Json::array({v.x, v.y, v.z}); }

// Angles in (-180, 180], which read better than [0, 360) for pitch.
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

// Each cell becomes an [id, count] pair. Order and length follow the vector, so a position in the
// array is the cell's index.
Json Cells(const std::vector<ItemCell>& cells) {
    Json out = Json::array();
    for (const ItemCell& c : cells) out.push_back(Json::array({c.id, c.count}));
    return out;
}

// Without a WorldManager the clock members are null but still present, so the object keeps the
// same keys in both cases.
Json TimePart() {
    Json t;
    t["scale"] = tv::Time::Scale();
    if (WorldManager* wm = WorldManager::Instance()) {
        t["hour"] = wm->worldTime.hour;
        t["seconds"] = wm->worldTime.minutes;
        t["timeOfDay"] = wm->currentTime == TimesOfDayEnum::Night ? "Night" : "Day";
    } else {
        t["hour"] = nullptr;
        t["seconds"] = nullptr;
        t["timeOfDay"] = nullptr;
    }
    return t;
}

// The whole part is null when there is no GameManager or it holds no player.
Json PlayerPart() {
    GameManager* gm = GameManager::Instance();
    Player* player = gm ? gm->player.Get() : nullptr;
    if (!player) return nullptr;
    Json p;
    p["pos"] = Vec(player->transform().position());
    p["yaw"] = Signed(player->transform().eulerAngles().y);
    float pitch = 0.0f;
    // Yaw comes from the player's body but pitch from the main camera, so both are needed to know
    // the view. Without a main camera pitch reads 0. An x angle of 350 is reported as -10.
    if (tv::Camera* cam = tv::Camera::Main()) pitch = Signed(cam->transform().eulerAngles().x);
    p["pitch"] = pitch;
    p["hp"] = player->hp();
    p["sat"] = player->satiety();
    EquipmentManager* em = EquipmentManager::Instance();
    Weapon* w = em ? em->currentWeapon.Get() : nullptr;
    // Null here means no current weapon reference, or no EquipmentManager at all; the dump does
    // not tell the two apart.
    p["tool"] = w ? Json(w->id) : Json(nullptr);
    p["armor"] = em && em->currentArmor ? Json(em->currentArmor->id) : Json(nullptr);
    return p;
}

Json InventoryPart() {
    Inventory* inv = Inventory::Instance();
    if (!inv) return nullptr;
    Json i;
    i["blocks"] = Cells(inv->BlockCells());
    i["tools"] = Cells(inv->ToolCells());
    i["items"] = Cells(inv->ItemCells());
    return i;
}

// The stored list comes from the WorldManager's own records, while the resources come from a
// search of the scene. Without a manager the first is empty and the second is still filled.
Json WorldPart(tv::Scene& scene) {
    Json w;
    Json stored = Json::array();
    if (WorldManager* wm = WorldManager::Instance()) {
        for (const tv::Ref<StoredObject>& ref : wm->storedObjectData) {
            if (StoredObject* so = ref.Get()) {
                stored.push_back(Json{{"id", so->id}, {"pos", Vec(so->transform().position())}, {"alive", true}});
            } else {
                // A record whose object is gone keeps its place with alive false, so the array
                // stays in step with storedObjectData, index for index.
                stored.push_back(Json{{"id", nullptr}, {"pos", nullptr}, {"alive", false}});
            }
        }
    }
    w["stored"] = stored;
    Json resources = Json::array();
    for (Resource* r : scene.FindAll<Resource>()) {
        // The template is named on the clone's root; a resource may sit below it.
        std::string templ;
        for (const tv::SceneObject* o = &r->object(); o; o = o->parent()) {
            if (!o->templateName.empty()) {
                templ = o->templateName;
                break;
            }
        }
        // If no ancestor names a template, templ stays an empty string; the object path still
        // identifies the resource.
        resources.push_back(Json{{"template", templ},
                                 {"id", r->id},
                                 {"pos", Vec(r->transform().position())},
                                 {"hp", r->hp()},
                                 {"object", r->object().Path()}});
    }
    w["resources"] = resources;
    return w;
}

// Canvases are looked up in the scene, but the bars, pips and weapon come from the GameCanvas
// singleton and fall back one by one when it or an image is missing.
Json HudPart(tv::Scene& scene) {
    Json h;
    Json shown = Json::array();
    for (tv::Canvas* c : scene.FindAll<tv::Canvas>()) {
        if (c->IsShown()) shown.push_back(c->object().name);
    }
    h["shown"] = shown;
    GameCanvas* gc = GameCanvas::Instance();
    // A missing image gives null, which keeps it distinct from an empty bar, whose fill is 0.
    auto fill = [](const tv::Ref<tv::Image>& img) { return img ? Json(img->fillAmount()) : Json(nullptr); };
    h["hpBar"] = gc ? fill(gc->hpBar) : Json(nullptr);
    h["satBar"] = gc ? fill(gc->satBar) : Json(nullptr);
    int pips = 0;
    if (gc) {
        for (const tv::Ref<tv::Image>& pip : gc->armorImages) {
            // Only pips that exist and are shown count: with three shown, one hidden and one
            // missing, armorPips is 3.
            if (pip && pip->shown) ++pips;
        }
    }
    h["armorPips"] = pips;
    Json weapon = nullptr;
    // The name is taken only when the canvas, the image and its sprite all exist; otherwise weapon
    // stays null.
    if (gc && gc->weaponImage && gc->weaponImage->sprite) weapon = gc->weaponImage->sprite->name;
    h["weapon"] = weapon;
    return h;
}

// Without a manager this gives an empty queue and a count of 0, so a reader needs no null case.
Json NotificationsPart() {
    Json n;
    NotificationManager* nm = NotificationManager::Instance();
    n["queued"] = nm ? Cells(nm->items) : Json::array();
    n["shown"] = nm ? nm->shownCount : 0;
    return n;
}

Json LogPart() {
    Json lines = Json::array();
    for (const tv::LogLine& l : tv::Log::TakeRecent()) {
        // Warnings are named as such; every other level is reported as info.
        lines.push_back(Json{{"level", l.level == tv::LogLevel::Warning ? "warning" : "info"}, {"text", l.text}});
    }
    return lines;
}

}  // namespace

// Builds the dump part by part, and the ordered JSON type keeps the members in the order they are
// added here. The frame number is the caller's count: SessionRecorder passes its own, so its end
// state can be compared with a replay's dump.
nlohmann::ordered_json DumpState(tv::Engine& engine, uint64_t consoleFrames) {
    Json d;
    d["frame"] = consoleFrames;
    tv::Scene* scene = engine.scene();
    d["scene"] = scene ? scene->name() : "";
    d["time"] = TimePart();
    d["player"] = PlayerPart();
    d["inventory"] = InventoryPart();
    // With no scene these members are absent, not null. The parts outside this block look up
    // singletons or accept a null scene, so they are written either way.
    if (scene) {
        d["world"] = WorldPart(*scene);
        d["hud"] = HudPart(*scene);
        d["creatures"] = CreaturesPart(*scene);
        AddScreenDumps(d, *scene);
    }
    d["population"] = PopulationPart();
    // Must come after HudPart, since it adds the station button members to the hud object made
    // there.
    DumpCrafting(d, scene);
    d["notifications"] = NotificationsPart();
    d["log"] = LogPart();
    return d;
}

}  // namespace Thornvale
