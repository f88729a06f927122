#pragma once
// The inventory screen: the player's stacks in three tabs (blocks, tools, other items), six slots
// a page. A selected stack can be used (built, taken in hand, worn or eaten) or one of it thrown
// away. Opening it pauses the game; closing it shows the HUD and resumes.
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Text.h"
#include "player/ItemCell.h"
#include "ui/CanvasScript.h"

namespace Thornvale {

class GameCanvas;
class Inventory;

class InventoryCanvas : public CanvasScript {
public:
    // Slots on a page, whatever the length of the slot arrays.
    static constexpr int kPageSize = 6;

    tv::Ref<GameCanvas> gameCanvas;
    std::vector<tv::Ref<tv::Button>> cellButtons;
    std::vector<tv::Ref<tv::Outline>> selectCellOutlines;
    std::vector<tv::Ref<tv::Image>> itemImages;
    std::vector<tv::Ref<tv::Text>> nameTexts;
    std::vector<tv::Ref<tv::Text>> countTexts;
    std::vector<tv::Ref<tv::Outline>> selectTabOutlines;
    tv::Ref<tv::SceneObject> useButton;
    tv::Ref<tv::SceneObject> delButton;
    tv::Ref<tv::SceneObject> rightButton;
    tv::Ref<tv::SceneObject> leftButton;
    int32_t page = 0;
    int32_t tab = 0;
    int32_t cell = -1;

    // Pauses the game, shows the screen, and opens it on the first page of tab 0.
    void OpenCanvcas() override;
    // Drops the list, hides the screen, shows the HUD and resumes the game.
    void CloseCanvas() override;

    void ChangePage(int i);
    void ChangeTab(int i);
    void CellButton(int i);
    // Uses the selected stack as its catalogue entry says.
    void UseButton();
    // Throws one item of the selected stack away (the held tool is put away first).
    void DelButton();

    // The live list of the current tab, or nullptr while closed (or when the inventory is gone).
    const std::vector<ItemCell>* currentCells() const;

private:
    void InitInventory();
    void InitCells();
    void InitCellSelect();
    void InitPageButtons();
    void InitTabButtons();
    // The selected stack, or nullptr when nothing is selected or the list has shrunk below it.
    const ItemCell* Selected() const;

    // The inventory's own list, read in place; the owner is kept so a list of a destroyed
    // inventory is never read.
    std::vector<ItemCell>* currentCells_ = nullptr;
    tv::Ref<Inventory> owner_;
};

}  // namespace Thornvale
