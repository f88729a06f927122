/*
 * Draws one page of the inventory's current tab and acts on the stack the player picks. The shared
 * state is the page, tab and cell numbers plus a pointer to the inventory's live list, which
 * InitCells fetches anew on each redraw. Button handlers change a number and then call the Init
 * methods that repaint what depends on it. Selected turns page and cell back into a list entry for
 * UseButton and DelButton. A redraw through InitCells clears the selection.
 */
#include "ui/InventoryCanvas.h"

#include <string>

#include "common/GamePause.h"
#include "crafting/BuildManager.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "player/EquipmentManager.h"
#include "player/Inventory.h"
#include "player/ItemInfoManager.h"
#include "player/Player.h"
#include "ui/GameCanvas.h"

namespace Thornvale {

namespace {

// Entry `i` of a slot array, or nullptr when the array is short or the link is dead.
template <class T>
T* At(const std::vector<tv::Ref<T>>& refs, int i) {
    return i >= 0 && i < static_cast<int>(refs.size()) ? refs[i].Get() : nullptr;
}

}  // namespace

void InventoryCanvas::OpenCanvcas() {
    PauseGame(true);
    CanvasScript::OpenCanvcas();
    InitInventory();
}

void InventoryCanvas::CloseCanvas() {
    // From here currentCells() returns nullptr, so a handler called while the screen is closed
    // finds no list to act on.
    currentCells_ = nullptr;
    owner_.Reset();
    CanvasScript::CloseCanvas();
    if (GameCanvas* hud = gameCanvas.Get()) hud->OpenCanvcas();
    PauseGame(false);
}

// The raw pointer cannot tell when the inventory dies, but owner_ can: once it tests false, the
// pointer is withheld instead of being read after the list is gone.
const std::vector<ItemCell>* InventoryCanvas::currentCells() const { return owner_ ? currentCells_ : nullptr; }

void InventoryCanvas::InitInventory() {
    page = 0;
    tab = 0;
    cell = -1;
    // Must come before InitPageButtons, which counts the list that InitCells fetches.
    InitCells();
    InitPageButtons();
    InitTabButtons();
}

// Repaints the six slots from the list. Slot j shows entry page * kPageSize + j, so on page 2 slot
// 1 shows entry 13; with 14 stacks that is the last one, and slots 2 to 5 are hidden and cannot be
// pressed.
void InventoryCanvas::InitCells() {
    Inventory* inventory = Inventory::Instance();
    owner_ = inventory;
    currentCells_ = inventory ? inventory->GetItems(tab) : nullptr;
    if (!inventory) tv::Log::Warning("inventory screen with no inventory to show");
    const std::vector<ItemCell>* cells = currentCells();
    const ItemInfoManager* catalogue = ItemInfoManager::Instance();
    for (int j = 0; j < kPageSize; ++j) {
        const int k = page * kPageSize + j;
        const bool filled = cells && k >= 0 && k < static_cast<int>(cells->size());
        const ItemCell* stack = filled ? &(*cells)[k] : nullptr;
        // A stack whose id has no catalogue entry still counts as filled: it appears with no
        // sprite and an empty name and can be selected and thrown away, but UseButton ignores it.
        const ItemInfo* info = stack && catalogue ? catalogue->GetItemInfo(stack->id) : nullptr;
        if (tv::Image* picture = At(itemImages, j)) {
            picture->shown = filled;
            picture->sprite = info ? info->sprite : nullptr;
        }
        if (tv::Text* name = At(nameTexts, j)) {
            name->shown = filled;
            name->text = info ? info->name : "";
        }
        if (tv::Text* count = At(countTexts, j)) {
            count->shown = stack && stack->count > 1;
            if (count->shown) count->text = std::to_string(stack->count);
        }
        if (tv::Button* button = At(cellButtons, j)) button->interactable = filled;
    }
    // The slots may now show other stacks, so a kept selection could point at something the player
    // did not choose.
    cell = -1;
    InitCellSelect();
    InitPageButtons();
}

void InventoryCanvas::InitPageButtons() {
    const std::vector<ItemCell>* cells = currentCells();
    const int count = cells ? static_cast<int>(cells->size()) : 0;
    if (tv::SceneObject* left = leftButton.Get()) left->SetActive(page > 0);
    // Strictly greater, so a full last page offers no next one: on page 1, 12 stacks give 12 > 12,
    // which is false, while 13 give true.
    if (tv::SceneObject* right = rightButton.Get()) right->SetActive(count > page * kPageSize + kPageSize);
}

void InventoryCanvas::InitTabButtons() {
    for (int i = 0; i < static_cast<int>(selectTabOutlines.size()); ++i) {
        if (tv::Outline* mark = At(selectTabOutlines, i)) mark->shown = i == tab;
    }
}

void InventoryCanvas::InitCellSelect() {
    for (int j = 0; j < kPageSize; ++j) {
        if (tv::Outline* mark = At(selectCellOutlines, j)) mark->shown = j == cell;
    }
    if (tv::SceneObject* use = useButton.Get()) use->SetActive(cell != -1);
    if (tv::SceneObject* del = delButton.Get()) del->SetActive(cell != -1);
}

void InventoryCanvas::ChangePage(int i) {
    page += i;
    InitPageButtons();
    InitCells();
}

void InventoryCanvas::ChangeTab(int i) {
    // The old page number belongs to the previous tab's list, which may be longer than the new
    // one.
    page = 0;
    tab = i;
    InitTabButtons();
    InitCells();
}

// i is the slot on the page, 0 to 5, not a list index; Selected adds the page offset.
void InventoryCanvas::CellButton(int i) {
    cell = i;
    InitCellSelect();
}

// Looks the selection up afresh on each call: page 1 with cell 2 gives entry 8. The result points
// into the inventory's own list, so it must not be used after a call that can change that list.
const ItemCell* InventoryCanvas::Selected() const {
    const std::vector<ItemCell>* cells = currentCells();
    if (!cells || cell < 0 || cell >= kPageSize) return nullptr;
    const int k = page * kPageSize + cell;
    return k >= 0 && k < static_cast<int>(cells->size()) ? &(*cells)[k] : nullptr;
}

void InventoryCanvas::UseButton() {
    // Nothing selected, or the list shrank under the selection: nothing to use.
    const ItemCell* selected = Selected();
    if (!selected) return;
    // Copied out because the calls below may change the list that selected points into.
    const int id = selected->id;
    const ItemInfoManager* catalogue = ItemInfoManager::Instance();
    const ItemInfo* info = catalogue ? catalogue->GetItemInfo(id) : nullptr;
    if (!info) return;
    EquipmentManager* equipment = EquipmentManager::Instance();
    switch (info->useType) {
        case UseType::Build:
            if (BuildManager* builder = BuildManager::Instance()) {
                builder->Build(id);
            } else {
                tv::Log::Warning("a block was chosen to build with no build placement in the scene");
            }
            // Build mode runs over the HUD.
            CloseCanvas();
            return;
        case UseType::Tool:
            if (equipment) equipment->ChangeWeapon(id);
            CloseCanvas();
            return;
        case UseType::Armor:
            if (equipment) equipment->ChangeArmor(id);
            CloseCanvas();
            return;
        case UseType::Food:
            if (Player* player = gameCanvas ? gameCanvas->player() : nullptr) {
                player->EatFood(id);
            } else {
                tv::Log::Warning("food eaten with no player to feed");
            }
            // Unlike building or equipping, eating leaves the screen open, so the slots have to be
            // redrawn from the changed list.
            if (Inventory* inventory = Inventory::Instance()) inventory->RemoveItem(id, 1);
            cell = -1;
            InitCells();
            InitCellSelect();
            return;
        case UseType::None:
            return;
    }
}

void InventoryCanvas::DelButton() {
    const ItemCell* selected = Selected();
    if (!selected) return;
    const int id = selected->id;
    if (EquipmentManager* equipment = EquipmentManager::Instance()) {
        Weapon* held = equipment->currentWeapon.Get();
        if (held && held->id == id) equipment->ChangeWeapon(Weapon::kHandId);
    }
    if (Inventory* inventory = Inventory::Instance()) inventory->RemoveItem(id, 1);
    cell = -1;
    InitCells();
    InitCellSelect();
}

namespace {
const bool registered = tv::RegisterComponent<InventoryCanvas>("InventoryCanvas", [](auto& t) {
    t.Field("gameCanvas", &InventoryCanvas::gameCanvas);
    t.Field("cellButtons", &InventoryCanvas::cellButtons);
    t.Field("selectCellOutlines", &InventoryCanvas::selectCellOutlines);
    t.Field("itemImages", &InventoryCanvas::itemImages);
    t.Field("nameTexts", &InventoryCanvas::nameTexts);
    t.Field("countTexts", &InventoryCanvas::countTexts);
    t.Field("selectTabOutlines", &InventoryCanvas::selectTabOutlines);
    t.Field("useButton", &InventoryCanvas::useButton);
    t.Field("delButton", &InventoryCanvas::delButton);
    t.Field("rightButton", &InventoryCanvas::rightButton);
    t.Field("leftButton", &InventoryCanvas::leftButton);
    t.Handler("OpenCanvcas", &InventoryCanvas::OpenCanvcas);
    t.Handler("CloseCanvas", &InventoryCanvas::CloseCanvas);
    t.Handler("ChangePage", &InventoryCanvas::ChangePage);
    t.Handler("ChangeTab", &InventoryCanvas::ChangeTab);
    t.Handler("CellButton", &InventoryCanvas::CellButton);
    t.Handler("UseButton", &InventoryCanvas::UseButton);
    t.Handler("DelButton", &InventoryCanvas::DelButton);
});
}  // namespace

}  // namespace Thornvale
