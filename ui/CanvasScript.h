#pragma once
// The base of every screen: shows and hides the canvas on its own object. The canvas is looked
// up on creation, and again on first use if it was missing, so a screen opened before its first
// frame (a player restored dead opens the death screen from the game start) never meets an
// unset canvas.
#include "platform/core/Component.h"
#include "platform/ui/Canvas.h"

namespace Thornvale {

class CanvasScript : public tv::Component {
public:
    tv::Ref<tv::Canvas> canvas;

    void OnCreate() override;
    void OnStart() override;

    // Takes the canvas of its own object.
    virtual void Init();
    // Shows the screen.
    virtual void OpenCanvcas();
    // Hides the screen.
    virtual void CloseCanvas();

    bool IsOpen();

protected:
    // The canvas, looked up again if it is not known yet; nullptr (with a warning) if there is none.
    tv::Canvas* FindCanvas();
};

}  // namespace Thornvale
