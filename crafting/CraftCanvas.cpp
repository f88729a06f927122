/*
 * Shows a station's recipes as a scrolling list of rows while game time is stopped. InitCraft
 * copies the station's recipes and clones one row for each, CheckAvailability passes a refresh on
 * to those rows, and CloseCanvas destroys them, restarts time and brings the HUD back. InitCraft
 * appends to recipeImages without emptying it, so a CloseCanvas belongs between two calls. Notices
 * run on their own tasks, told apart by the counter notices_.
 */
#include "crafting/CraftCanvas.h"

#include "crafting/CraftManager.h"
#include "common/GamePause.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"
#include "platform/ui/ScrollArea.h"
#include "ui/GameCanvas.h"

namespace Thornvale {

void CraftCanvas::OpenCanvcas() {
    CanvasScript::OpenCanvcas();
    PauseGame(true);
    if (tv::RectTransform* content = contentRect.Get()) {
        content->position = {0.0f, 0.0f};
        // The list starts at its top, also when the screen was closed scrolled down.
        if (tv::SceneObject* area = content->object().parent()) {
            if (auto* scroll = area->GetComponent<tv::ScrollArea>()) scroll->SetOffset(0.0f);
        }
    }
    if (tv::Text* notice = noticeText.Get()) notice->text.clear();
}

void CraftCanvas::InitCraft(CraftType type) {
    station_ = type;
    if (tv::Text* title = titleText.Get()) title->text = CraftTypeTitle(type);
    const CraftManager* manager = CraftManager::Instance();
    const CraftManager::Book* book = manager ? manager->GetRecipes(type) : nullptr;
    if (!manager) tv::Log::Warning("CraftCanvas: no craft manager to take recipes from");
    // A station without recipes, or a missing manager, gives an empty list: no rows are made and
    // the title still shows.
    currentRecipes = book ? *book : CraftManager::Book();
    tv::RectTransform* parent = spawnRect.Get();
    if (!recipeImagePrefab || !parent) {
        if (!currentRecipes.empty()) tv::Log::Warning("CraftCanvas: no row template or no place for the rows");
    } else {
        for (size_t i = 0; i < currentRecipes.size(); ++i) {
            tv::SceneObject* clone = tv::ObjectBuilder::Clone(scene(), *recipeImagePrefab.get(), tv::Vec3(0.0f),
                                                              tv::IdentityRotation(), &parent->object());
            RecipeImage* row = clone ? clone->GetComponent<RecipeImage>() : nullptr;
            if (!row) continue;
            recipeImages.emplace_back(row);
            if (auto* rect = clone->GetComponent<tv::RectTransform>()) {
                // Rows go downwards from the top: with a step of 100 the first three sit at 0,
                // -100 and -200.
                rect->position = {0.0f, static_cast<float>(-(step * static_cast<int32_t>(i)))};
            }
            row->Init(currentRecipes[i].Get());
        }
    }
    if (tv::RectTransform* content = contentRect.Get()) {
        // The height covers all the rows plus a margin of 50: three recipes at a step of 100 give
        // 350, and an empty list gives 50.
        content->size.y = static_cast<float>(step * static_cast<int32_t>(currentRecipes.size()) + 50);
    }
}

void CraftCanvas::CheckAvailability() {
    for (const tv::Ref<RecipeImage>& row : recipeImages) {
        if (RecipeImage* r = row.Get()) r->CheckAvailability();
    }
}

void CraftCanvas::CloseCanvas() {
    CanvasScript::CloseCanvas();
    PauseGame(false);
    if (GameCanvas* hud = gameCanvas.Get()) {
        hud->OpenCanvcas();
    } else {
        tv::Log::Warning("CraftCanvas: no HUD to show again");
    }
    for (auto row = recipeImages.rbegin(); row != recipeImages.rend(); ++row) {
        if (RecipeImage* r = row->Get()) {
            // Gone from the screen at once; freed at the end of the frame.
            r->object().SetActive(false);
            scene().Destroy(r->object());
        }
    }
    recipeImages.clear();
    currentRecipes = {};
    // Moving the counter on makes a notice task still waiting find a different number, so it
    // cannot wipe a notice shown after the screen is opened again.
    ++notices_;
    if (tv::Text* notice = noticeText.Get()) notice->text.clear();
}

void CraftCanvas::ShowNotice(const std::string& text) {
    tv::Text* notice = noticeText.Get();
    if (!notice) return;
    notice->text = text;
    // Each notice takes the next number: if notice 2 replaces notice 1, task 1 wakes, sees 2 in
    // the counter and leaves the text alone, so notice 2 keeps its full time.
    StartTask(Noticing(++notices_));
}

tv::Task CraftCanvas::Noticing(uint64_t which) {
    // Real seconds are needed because the open screen sets the game time scale to 0, and a wait in
    // game time would not run out.
    co_await tv::WaitRealSeconds(noticeTime);
    // A later notice, or closing the screen, owns the line now.
    if (which != notices_) co_return;
    if (tv::Text* notice = noticeText.Get()) notice->text.clear();
}

namespace {
// currentRecipes and recipeImages are not fields here: they are filled by InitCraft and emptied by
// CloseCanvas.
const bool registered = tv::RegisterComponent<CraftCanvas>("CraftCanvas", [](auto& t) {
    t.Field("gameCanvas", &CraftCanvas::gameCanvas);
    t.Field("recipeImagePrefab", &CraftCanvas::recipeImagePrefab);
    t.Field("spawnRect", &CraftCanvas::spawnRect);
    t.Field("contentRect", &CraftCanvas::contentRect);
    t.Field("step", &CraftCanvas::step);
    t.Field("titleText", &CraftCanvas::titleText);
    t.Field("noticeText", &CraftCanvas::noticeText);
    t.Field("noticeTime", &CraftCanvas::noticeTime);
    t.Handler("CloseCanvas", &CraftCanvas::CloseCanvas);
});
}  // namespace

}  // namespace Thornvale
