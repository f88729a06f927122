#pragma once
// One recipe of a recipe book: the product with the count one craft makes, and the components
// spent, in the order they are spent and listed. Authored on its own scene object; no behaviour.
#include <vector>

#include "platform/core/Component.h"
#include "player/ItemCell.h"

namespace Thornvale {

class CraftRecipe : public tv::Component {
public:
    ItemCell craftItem;
    std::vector<ItemCell> components;
};

}  // namespace Thornvale
