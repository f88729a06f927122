/*
 * Fills one craft row and keeps its button in step with the inventory. Init stores the recipe,
 * writes the picture and texts, and ends in CheckAvailability. Craft only passes the stored recipe
 * to CraftManager, which does its own checks and the spending, then refreshes the rows through the
 * craft screen.
 */
#include "crafting/RecipeImage.h"

#include "crafting/CraftManager.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "player/Inventory.h"
#include "player/ItemInfoManager.h"

namespace Thornvale {

std::string RecipeImage::ComponentsLine(const CraftRecipe& recipe) {
    const ItemInfoManager* catalogue = ItemInfoManager::Instance();
    std::string line;
    for (const ItemCell& c : recipe.components) {
        // The separator goes in front of every entry but the first, so none trails at the end.
        if (!line.empty()) line += ", ";
        const ItemInfo* info = catalogue ? catalogue->GetItemInfo(c.id) : nullptr;
        line += std::to_string(c.count) + " " + (info ? info->name : "item " + std::to_string(c.id));
    }
    return line;
}

void RecipeImage::Init(CraftRecipe* recipe) {
    craftRecipe = recipe;
    if (!recipe) {
        tv::Log::Warning("RecipeImage: a row was filled with no recipe");
        // The picture and texts keep what they had; only the button is turned off.
        if (tv::Button* button = craftButton.Get()) button->interactable = false;
        return;
    }
    const ItemInfoManager* catalogue = ItemInfoManager::Instance();
    const ItemInfo* product = catalogue ? catalogue->GetItemInfo(recipe->craftItem.id) : nullptr;
    // A product the catalogue does not know clears the picture, and its name becomes "item" with
    // the id.
    if (tv::Image* image = itemImage.Get()) image->sprite = product ? product->sprite : nullptr;
    if (tv::Text* name = itemName.Get()) name->text = product ? product->name : "item " + std::to_string(recipe->craftItem.id);
    if (tv::Text* line = componentText.Get()) line->text = ComponentsLine(*recipe);
    CheckAvailability();
}

void RecipeImage::CheckAvailability() {
    const CraftRecipe* recipe = craftRecipe.Get();
    Inventory* inventory = Inventory::Instance();
    // Without a recipe or an inventory the button is off. Room for the product is not looked at
    // here, so a click on an enabled button can still end in a notice from CraftItem.
    bool available = recipe && inventory;
    if (recipe && inventory) {
        // Every component is asked, none skipped once one is missing.
        for (const ItemCell& c : recipe->components) available = inventory->HaveThisItems(c.id, c.count) && available;
    }
    if (tv::Button* button = craftButton.Get()) button->interactable = available;
}

void RecipeImage::Craft() {
    CraftManager* manager = CraftManager::Instance();
    if (!manager) {
        tv::Log::Warning("RecipeImage: no craft manager to craft with");
        return;
    }
    // An empty reference may be passed on: CraftItem logs a null recipe and returns false.
    manager->CraftItem(craftRecipe.Get());
}

namespace {
const bool registered = tv::RegisterComponent<RecipeImage>("RecipeImage", [](auto& t) {
    t.Field("itemImage", &RecipeImage::itemImage);
    t.Field("itemName", &RecipeImage::itemName);
    t.Field("componentText", &RecipeImage::componentText);
    t.Field("craftButton", &RecipeImage::craftButton);
    t.Handler("Craft", &RecipeImage::Craft);
});
}  // namespace

}  // namespace Thornvale
