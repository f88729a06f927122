#pragma once
// One row of the craft screen: the product's picture and name, the components line and the
// craft button, enabled only while the inventory holds every component in its count.
#include <string>

#include "crafting/CraftRecipe.h"
#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Thornvale {

class RecipeImage : public tv::Component {
public:
    tv::Ref<tv::Image> itemImage;
    tv::Ref<tv::Text> itemName;
    tv::Ref<tv::Text> componentText;
    tv::Ref<tv::Button> craftButton;
    tv::Ref<CraftRecipe> craftRecipe;

    // Fills the row from `recipe` and sets its button.
    void Init(CraftRecipe* recipe);
    // Enables the button exactly when every component is held in its count.
    void CheckAvailability();
    // Bound to the row's button.
    void Craft();

    // "3 Wood, 2 Stick": each component's count and catalogue name, joined by ", ".
    static std::string ComponentsLine(const CraftRecipe& recipe);
};

}  // namespace Thornvale
