#pragma once
// Holds the four recipe books and carries out a craft: spends a recipe's components from the
// inventory and adds its product. The books are authored scene objects the manager only reads.
#include <string>
#include <vector>

#include "crafting/CraftRecipe.h"
#include "crafting/CraftType.h"
#include "platform/core/Component.h"
#include "platform/core/RegisteredInstance.h"

namespace Thornvale {

class CraftCanvas;

class CraftManager : public tv::Component, public tv::RegisteredInstance<CraftManager> {
public:
    using Book = std::vector<tv::Ref<CraftRecipe>>;

    // The craft screen, refreshed after every craft.
    tv::Ref<CraftCanvas> craftCanvas;
    Book handRecipes;
    Book benchRecipes;
    Book stoveRecipes;
    Book anvilRecipes;

    void OnCreate() override;

    // The book of a station kind, or nullptr for a value that names none.
    const Book* GetRecipes(CraftType type) const;

    // Spends the components and adds the product. Nothing changes, and the screen says why,
    // unless every component is held in its count and the product has room: false then.
    bool CraftItem(const CraftRecipe* recipe);

    // Why `recipe` cannot be crafted now ("Needs 2 more Planks"), or empty when it can.
    static std::string WhyNot(const CraftRecipe& recipe);
};

}  // namespace Thornvale
