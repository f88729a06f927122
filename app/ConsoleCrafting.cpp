// The console's crafting and building: `buttons`, `build ID`, `equip ID` (a crafted tool into the
// hand, as the inventory screen's use does), and the dump's `craft`, `build` and `detector`
// members with the HUD's station buttons.
#include <charconv>
#include <cmath>

#include "app/Console.h"
#include "app/ConsoleButtons.h"
#include "crafting/BuildManager.h"
#include "crafting/CraftCanvas.h"
#include "crafting/Detector.h"
#include "platform/core/ParseNumber.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "player/EquipmentManager.h"
#include "player/Inventory.h"
#include "ui/GameCanvas.h"

namespace Thornvale {

namespace {

using Json = nlohmann::ordered_json;

// Vectors go out as a three-element array in x, y, z order, so a reader indexes them by position.
Json Vec(const tv::Vec3& v) { return Json::array({v.x, v.y, v.z}); }

// A missing reference gives null, so a reader can tell a button that does not exist from one that
// exists but is inactive, which gives false.
Json Shown(const tv::Ref<tv::SceneObject>& o) { return o ? Json(o->IsActiveInHierarchy()) : Json(nullptr); }

// The template a clone was made from, named on its root.
std::string TemplateOf(const tv::SceneObject& object) {
    // The walk starts at the object itself and climbs, so the nearest ancestor with a template
    // name wins over one further up.
    for (const tv::SceneObject* o = &object; o; o = o->parent()) {
        if (!o->templateName.empty()) return o->templateName;
    }
    // With no template anywhere up the chain, the object's own name stands in.
    return object.name;
}

// The rows are listed whether or not the screen is open, while the station is null when it is
// closed. Without a CraftCanvas, open is false and rows is an empty array, not null.
Json CraftPart(tv::Scene& scene) {
    Json c;
    CraftCanvas* screen = scene.FindFirst<CraftCanvas>();
    const bool open = screen && screen->IsOpen();
    c["open"] = open;
    c["station"] = open ? Json(CraftTypeName(screen->station())) : Json(nullptr);
    Json rows = Json::array();
    if (screen) {
        for (const tv::Ref<RecipeImage>& ref : screen->recipeImages) {
            // Entries whose reference no longer resolves are left out, so a position in rows need
            // not match one in recipeImages.
            const RecipeImage* row = ref.Get();
            if (!row) continue;
            const CraftRecipe* recipe = row->craftRecipe.Get();
            // A row without a recipe stays in the list with a null product, and its path still
            // tells which row it is.
            rows.push_back(Json{{"product", recipe ? Json(recipe->craftItem.id) : Json(nullptr)},
                                {"components", row->componentText ? Json(row->componentText->text) : Json("")},
                                {"enabled", row->craftButton && row->craftButton->interactable},
                                {"path", UniquePath(row->object())}});
        }
    }
    c["rows"] = rows;
    return c;
}

// This works from the singletons, not from a scene, so it can run with no scene up. Each member
// then falls back by itself: flags to false, item and ghost to null, rotation to 0.
Json BuildPart() {
    Json b;
    BuildManager* builder = BuildManager::Instance();
    b["building"] = builder && builder->building;
    b["item"] = builder && builder->currentBuild ? Json(builder->currentBuild->id) : Json(nullptr);
    const BuildTrigger* ghost = builder ? builder->currentTrigger.Get() : nullptr;
    // A trigger can still be referenced after its object is marked destroyed. Dropping it here
    // keeps the position, rotation and canBuild reads below off a dead object.
    if (ghost && ghost->object().IsDestroyed()) ghost = nullptr;
    b["ghost"] = ghost ? Vec(ghost->transform().position()) : Json(nullptr);
    float degrees = 0.0f;
    if (ghost) {
        // The turn about up: where the ghost's forward axis points, clockwise from +z seen from above.
        const tv::Vec3 f = ghost->transform().forward();
        // Putting x first in atan2 measures from +z: a forward of (1, 0, 0) gives 90, and (-1, 0,
        // 0) gives -90, which the next step turns into 270. Rounding to thousandths hides float
        // noise, so 89.99996 reads as 90.
        degrees = std::round(glm::degrees(std::atan2(f.x, f.z)) * 1000.0f) / 1000.0f;
        if (degrees < 0.0f) degrees += 360.0f;
        if (degrees >= 360.0f) degrees -= 360.0f;
    }
    b["rotation"] = degrees;
    b["canBuild"] = ghost ? ghost->canBuild : false;
    GameCanvas* hud = GameCanvas::Instance();
    b["placeEnabled"] = hud && hud->buildButton ? hud->buildButton->interactable : false;
    return b;
}

Json DetectorPart(tv::Scene& scene) {
    Json d;
    Detector* detector = scene.FindFirst<Detector>();
    const tv::Component* current = detector ? detector->currentDO.Get() : nullptr;
    // The detected component may sit below the clone's root, so TemplateOf climbs from its object
    // to find the name.
    d["current"] = current ? Json(TemplateOf(current->object())) : Json(nullptr);
    return d;
}

}  // namespace

// Called late by DumpState, because it adds to the hud member that HudPart must have written
// first.
void DumpCrafting(Json& dump, tv::Scene* scene) {
    dump["craft"] = scene ? CraftPart(*scene) : Json(nullptr);
    dump["build"] = BuildPart();
    dump["detector"] = scene ? DetectorPart(*scene) : Json(nullptr);
    // Indexing a missing key would create it, so without this test a dump taken with no scene
    // would gain a partial hud object.
    if (dump.contains("hud")) {
        GameCanvas* hud = GameCanvas::Instance();
        dump["hud"]["benchButton"] = hud ? Shown(hud->benchButton) : Json(nullptr);
        dump["hud"]["sleepButton"] = hud ? Shown(hud->sleepButton) : Json(nullptr);
        dump["hud"]["currentBench"] = hud ? Json(CraftTypeName(hud->currentBench)) : Json(nullptr);
    }
}

Console::Reply Console::Buttons(const Args&) {
    tv::Scene* scene = engine_.scene();
    if (!scene) return Reply{{"ok", false}, {"error", "no scene is running"}};
    Reply r{{"ok", true}};
    r["buttons"] = PressableButtons(*scene);
    return r;
}

// The checks run before ChangeWeapon, so a refused command leaves the hand as it was. The argument
// a[1] is read without a size check; the caller must have made sure it is there.
Console::Reply Console::Equip(const Args& a) {
    int id = 0;
    if (!tv::ParseNumber(a[1], id)) return Reply{{"ok", false}, {"error", "the id must be a whole number"}};
    EquipmentManager* em = EquipmentManager::Instance();
    Inventory* inv = Inventory::Instance();
    if (!em || !inv) return Reply{{"ok", false}, {"error", "no equipment or inventory in this scene"}};
    // Bare hands are always at hand; anything else must be held.
    if (id != 199 && !inv->HaveThisItems(id, 1)) return Reply{{"ok", false}, {"error", "item " + a[1] + " is not held"}};
    em->ChangeWeapon(id);
    return Reply{{"ok", true}};
}

Console::Reply Console::BuildCommand(const Args& a) {
    int id = 0;
    if (!tv::ParseNumber(a[1], id)) return Reply{{"ok", false}, {"error", "the id must be a whole number"}};
    BuildManager* builder = BuildManager::Instance();
    if (!builder) return Reply{{"ok", false}, {"error", "no build manager in this scene"}};
    builder->Build(id);
    Reply r{{"ok", true}};
    // The flag is read after Build, so it shows the outcome. An ok of true only means that the
    // manager was asked, and building tells whether it is now in build mode.
    r["building"] = builder->building;
    return r;
}

}  // namespace Thornvale
