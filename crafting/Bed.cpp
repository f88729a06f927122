/*
 * Switches the HUD's sleep button as the bed is detected and left. The world and the HUD are
 * looked up on each call, and a missing one makes the call do nothing.
 */
#include "crafting/Bed.h"

#include "platform/scene/ComponentRegistry.h"
#include "ui/GameCanvas.h"
#include "world/WorldManager.h"

namespace Thornvale {

void Bed::Detected() {
    WorldManager* world = WorldManager::Instance();
    if (!world || world->currentTime != TimesOfDayEnum::Night) return;
    GameCanvas* hud = GameCanvas::Instance();
    if (tv::SceneObject* button = hud ? hud->sleepButton.Get() : nullptr) button->SetActive(true);
}

// No time check here, so a button shown at night is also hidden after day has come.
void Bed::UnDetected() {
    GameCanvas* hud = GameCanvas::Instance();
    if (tv::SceneObject* button = hud ? hud->sleepButton.Get() : nullptr) button->SetActive(false);
}

namespace {
const bool registered = tv::RegisterComponent<Bed>("Bed", [](auto& t) { t.Field("id", &Bed::id); });
}  // namespace

}  // namespace Thornvale
