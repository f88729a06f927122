/*
 * Gives each station kind its screen title and its data name, and registers the recipe component
 * with its two fields.
 */
#include "crafting/CraftRecipe.h"

#include "crafting/CraftType.h"
#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

const char* CraftTypeTitle(CraftType type) {
    switch (type) {
        case CraftType::hand: return "Crafting";
        case CraftType::bench: return "Bench";
        case CraftType::stove: return "Stove";
        case CraftType::anvil: return "Anvil";
    }
    // A value out of range gets the same title as hand, so the caller always has a text to show.
    return "Crafting";
}

const char* CraftTypeName(CraftType type) {
    switch (type) {
        case CraftType::hand: return "hand";
        case CraftType::bench: return "bench";
        case CraftType::stove: return "stove";
        case CraftType::anvil: return "anvil";
    }
    return "?";
}

namespace {
// These names repeat the ones in CraftTypeName by hand; a new station kind has to be added to
// both.
const bool enums = tv::EnumNames::Register<CraftType>(
    {{"hand", CraftType::hand}, {"bench", CraftType::bench}, {"stove", CraftType::stove}, {"anvil", CraftType::anvil}});

const bool registered = tv::RegisterComponent<CraftRecipe>("CraftRecipe", [](auto& t) {
    t.Field("craftItem", &CraftRecipe::craftItem);
    t.Field("components", &CraftRecipe::components);
});
}  // namespace

}  // namespace Thornvale
