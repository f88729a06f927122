#pragma once
// The craft screen: the recipes of one station as a scrolling column of rows, each with its
// craft button. It pauses the game while it is up; closing it shows the HUD again.
#include <string>
#include <vector>

#include "crafting/CraftRecipe.h"
#include "crafting/CraftType.h"
#include "crafting/RecipeImage.h"
#include "platform/scene/FieldCodec.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/CanvasScript.h"

namespace Thornvale {

class GameCanvas;

class CraftCanvas : public CanvasScript {
public:
    tv::Ref<GameCanvas> gameCanvas;
    tv::TemplateRef<RecipeImage> recipeImagePrefab;
    // Rows are made under it, at positions local to it.
    tv::Ref<tv::RectTransform> spawnRect;
    // The scrolled content; its height fits the rows.
    tv::Ref<tv::RectTransform> contentRect;
    int32_t step = 112;
    std::vector<tv::Ref<RecipeImage>> recipeImages;
    std::vector<tv::Ref<CraftRecipe>> currentRecipes;
    // The title naming the station, and the short line that says why a craft did not happen.
    tv::Ref<tv::Text> titleText;
    tv::Ref<tv::Text> noticeText;
    // Seconds of real time a notice stays up (the game is paused under this screen).
    float noticeTime = 2.5f;

    void OpenCanvcas() override;
    void CloseCanvas() override;

    // Fills the screen with the book of `type`; called right after OpenCanvcas.
    void InitCraft(CraftType type);
    // Re-evaluates every row's button, first to last.
    void CheckAvailability();
    // Shows `text` in the notice line for a moment.
    void ShowNotice(const std::string& text);

    // The station whose recipes are up (meaningful while open).
    CraftType station() const { return station_; }

private:
    tv::Task Noticing(uint64_t which);

    CraftType station_ = CraftType::hand;
    uint64_t notices_ = 0;
};

}  // namespace Thornvale
