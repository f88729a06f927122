#include "crafting/CraftRecipe.h"

#include "crafting/CraftType.h"
#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

namespace {

// An item stack as recipes author it: {"id": 2, "count": 4}.
bool ReadCell(ItemCell& out, const tv::Json& v, tv::BuildContext& ctx) {
    out = ItemCell();
    return tv::ReadField(out, v, ctx);
}

bool ReadCells(std::vector<ItemCell>& out, const tv::Json& v, tv::BuildContext& ctx) {
    if (!v.is_array()) return ctx.Fail("expected a list of item stacks, found " + tv::JsonKind(v));
    out.assign(v.size(), ItemCell());
    for (size_t i = 0; i < v.size(); ++i) {
        if (!ReadCell(out[i], v[i], ctx)) return false;
    }
    return true;
}

}  // namespace

const char* CraftTypeTitle(CraftType type) {
    switch (type) {
        case CraftType::hand: return "Crafting";
        case CraftType::bench: return "Bench";
        case CraftType::stove: return "Stove";
        case CraftType::anvil: return "Anvil";
    }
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
const bool enums = tv::EnumNames::Register<CraftType>(
    {{"hand", CraftType::hand}, {"bench", CraftType::bench}, {"stove", CraftType::stove}, {"anvil", CraftType::anvil}});

const bool registered = tv::RegisterComponent<CraftRecipe>("CraftRecipe", [](auto& t) {
    t.Custom("craftItem", [](CraftRecipe& r, const tv::Json& v, tv::BuildContext& ctx) { return ReadCell(r.craftItem, v, ctx); });
    t.Custom("components",
             [](CraftRecipe& r, const tv::Json& v, tv::BuildContext& ctx) { return ReadCells(r.components, v, ctx); });
});
}  // namespace

}  // namespace Thornvale
