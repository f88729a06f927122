// The console's view of the screens, the advert offers, sleep and the sky: the dump parts
// `screens`, `inventoryScreen`, `ads`, `sleep` and `clouds`, and the `ads` command that sets
// our local advert service's state for tests.
#include "app/ConsoleScreens.h"

#include "platform/ads/AdService.h"
#include "platform/ads/LocalAdService.h"
#include "platform/core/Scene.h"
#include "ui/Ads.h"
#include "ui/CanvasScript.h"
#include "ui/GameCanvas.h"
#include "ui/InventoryCanvas.h"
#include "ui/SleepCanvas.h"
#include "world/Cloud.h"

namespace Thornvale {

namespace {

using Json = nlohmann::ordered_json;

// A missing object counts as inactive, so false covers both cases.
bool Active(const tv::Ref<tv::SceneObject>& o) { return o && o->activeSelf() && o->IsActiveInHierarchy(); }

// The shape of up depends on the count: null for no open screen, a plain name for one, and an
// array of names for two or more. A reader has to handle all three.
Json ScreensPart(tv::Scene& scene) {
    Json up = Json::array();
    for (CanvasScript* screen : scene.FindAll<CanvasScript>()) {
        if (screen->IsOpen()) up.push_back(screen->object().name);
    }
    Json s;
    // One screen is up at a time; more than one is a fault the list shows.
    s["up"] = up.size() == 1 ? up[0] : (up.empty() ? Json(nullptr) : up);
    return s;
}

// Reports the first InventoryCanvas found, open or not, and null if the scene has none.
Json InventoryScreenPart(tv::Scene& scene) {
    std::vector<InventoryCanvas*> found = scene.FindAll<InventoryCanvas>();
    if (found.empty()) return nullptr;
    InventoryCanvas& inv = *found.front();
    Json i;
    i["open"] = inv.IsOpen();
    i["tab"] = inv.tab;
    i["page"] = inv.page;
    i["cell"] = inv.cell;
    Json slots = Json::array();
    const std::vector<ItemCell>* cells = inv.currentCells();
    // A null cell list ends the loop at once and leaves slots as an empty array.
    for (int j = 0; cells && j < InventoryCanvas::kPageSize; ++j) {
        // Turns a place on the page into an index in the whole list: page 0 starts at 0, page 1 at
        // kPageSize. On a last page that is not full, the loop stops at the first index past the
        // end, so slots can be shorter than a page.
        const int k = inv.page * InventoryCanvas::kPageSize + j;
        if (k < 0 || k >= static_cast<int>(cells->size())) break;
        // There may be fewer count texts than places on a page; a place without one reports
        // countShown false and a null countText.
        const tv::Text* count = j < static_cast<int>(inv.countTexts.size()) ? inv.countTexts[j].Get() : nullptr;
        slots.push_back(Json{{"id", (*cells)[k].id},
                             {"count", (*cells)[k].count},
                             {"countShown", count && count->shown},
                             {"countText", count ? Json(count->text) : Json(nullptr)}});
    }
    i["slots"] = slots;
    i["left"] = Active(inv.leftButton);
    i["right"] = Active(inv.rightButton);
    i["use"] = Active(inv.useButton);
    i["del"] = Active(inv.delButton);
    return i;
}

Json AdsPart() {
    Json a;
    tv::AdService* service = tv::AdServices::Current();
    // A cast from a null service gives null, so local is set only when our own service is
    // installed. The showing and shown members depend on it, and read false and 0 for another
    // service or none.
    auto* local = dynamic_cast<tv::LocalAdService*>(service);
    a["service"] = !service ? "none" : (local ? "local" : "other");
    a["wrapper"] = Ads::Instance() != nullptr;
    a["initialised"] = service && service->IsInitialized();
    a["ready"] = service && service->IsReady(Ads::kPlacement);
    a["showing"] = local && local->showing();
    a["shown"] = local ? local->shownCount() : 0;
    GameCanvas* hud = GameCanvas::Instance();
    a["healthAd"] = hud && Active(hud->healthAd);
    a["foodAd"] = hud && Active(hud->foodAd);
    // The switches and timers are null without a GameCanvas, whereas the shown flags above fall
    // back to false.
    a["healthAdEnable"] = hud ? Json(hud->healthAdEnable) : Json(nullptr);
    a["foodAdEnable"] = hud ? Json(hud->foodAdEnable) : Json(nullptr);
    a["healthAdTimer"] = hud ? Json(hud->healthAdTimer) : Json(nullptr);
    a["foodAdTimer"] = hud ? Json(hud->foodAdTimer) : Json(nullptr);
    a["dialog"] = hud && Active(hud->adImage);
    return a;
}

Json SleepPart(tv::Scene& scene) {
    std::vector<SleepCanvas*> found = scene.FindAll<SleepCanvas>();
    if (found.empty()) return nullptr;
    SleepCanvas& sleep = *found.front();
    Json s;
    // A missing black image gives null, which differs from an alpha of 0, a fully transparent one.
    s["alpha"] = sleep.blackImage ? Json(sleep.blackImage->color.a) : Json(nullptr);
    s["running"] = sleep.running();
    return s;
}

}  // namespace

void AddScreenDumps(nlohmann::ordered_json& dump, tv::Scene& scene) {
    dump["screens"] = ScreensPart(scene);
    dump["inventoryScreen"] = InventoryScreenPart(scene);
    dump["ads"] = AdsPart();
    dump["sleep"] = SleepPart(scene);
    dump["clouds"] = scene.FindAll<Cloud>().size();
}

// Only an unknown word fails, and error is written only then. The word is checked before a service
// is installed, so a typing mistake leaves the current one in place.
bool SetAdState(const std::string& state, std::string& error) {
    if (state == "missing") {
        tv::AdServices::Install(nullptr);
        return true;
    }
    if (state != "ready" && state != "unready") {
        error = "usage: ads ready|unready|missing";
        return false;
    }
    auto* local = dynamic_cast<tv::LocalAdService*>(tv::AdServices::Current());
    // Either no service is installed, as after `ads missing`, or it is of another type. Both are
    // replaced with the local one, and the second cast fetches it for the calls below, which rely
    // on it not being null.
    if (!local) {
        tv::AdServices::InstallLocal();
        local = dynamic_cast<tv::LocalAdService*>(tv::AdServices::Current());
    }
    if (state == "ready") {
        local->SetReadyNow();
    } else {
        // The service is initialised first and then held, so the unready state is that of a
        // service that has started but has no advert to offer.
        local->Initialize("", false);
        local->HoldUnready();
    }
    return true;
}

}  // namespace Thornvale
