#include "ui/CanvasScript.h"

#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

void CanvasScript::OnCreate() {
    // Taken at once, not only before the first frame: a screen may be opened during the game start.
    canvas = GetComponent<tv::Canvas>();
}

void CanvasScript::OnStart() { Init(); }

void CanvasScript::Init() { canvas = GetComponent<tv::Canvas>(); }

tv::Canvas* CanvasScript::FindCanvas() {
    if (!canvas) canvas = GetComponent<tv::Canvas>();
    if (!canvas) tv::Log::Warning("screen \"" + object().Path() + "\" has no canvas to show or hide");
    return canvas.Get();
}

void CanvasScript::OpenCanvcas() {
    if (tv::Canvas* c = FindCanvas()) c->Show(true);
}

void CanvasScript::CloseCanvas() {
    if (tv::Canvas* c = FindCanvas()) c->Show(false);
}

bool CanvasScript::IsOpen() {
    tv::Canvas* c = canvas.Get();
    return c && c->IsShown();
}

namespace {
const bool registered = tv::RegisterComponent<CanvasScript>("CanvasScript");
}  // namespace

}  // namespace Thornvale
