#pragma once
// Pointers (fingers and the mouse alike) meeting the UI. Positions are window pixels, y down,
// with the window's size. A pointer that goes down on a button presses it and clicks it when
// it comes up over it; one that goes down in a scroll area drags the content, and a press on a
// button inside a scroll area turns into a drag once it has moved a little.
//
// Hit testing goes to the topmost shown canvas first; only active buttons under shown canvases
// count. A button that is not interactable still takes the pointer (the player tapped the UI,
// not the world) but neither presses nor clicks.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace tv {

class Button;
class Scene;
class ScrollArea;

struct UiHit {
    Button* button = nullptr;
    // The scroll area under the point (the one holding `button`, if any).
    ScrollArea* scrollArea = nullptr;
    bool Any() const { return button || scrollArea; }
};

enum class ClickOutcome { Clicked, NoObject, NoButton, NotShown, NotInteractable, NoHandler };
const char* ToString(ClickOutcome outcome);

class UiInput {
public:
    // Reference units a press may travel inside a scroll area before it becomes a drag.
    static constexpr float kDragThreshold = 12.0f;

    // True when the UI took the pointer (the world controls must then leave it alone).
    bool PointerDown(Scene& scene, int64_t id, Vec2 windowPos, Vec2 windowSize);
    void PointerMove(Scene& scene, int64_t id, Vec2 windowPos, Vec2 windowSize);
    // True when the pointer was the UI's; a press released over its button clicks it.
    bool PointerUp(Scene& scene, int64_t id, Vec2 windowPos, Vec2 windowSize);
    // Turns the mouse wheel over the scroll area under the point; true when one moved.
    bool Wheel(Scene& scene, Vec2 windowPos, Vec2 windowSize, float notches);
    bool Owns(int64_t id) const { return pointers_.count(id) > 0; }
    // Lets go of every pointer without clicking (focus lost, scene switched).
    void CancelAll();

    // The topmost button and scroll area at a point of the reference screen (`screenSize` from
    // UiScreen).
    static UiHit HitTest(const Scene& scene, Vec2 referencePoint, Vec2 screenSize);
    // Clicks the button at an object path as a pointer would: only an active, interactable
    // button under shown canvases.
    static ClickOutcome ClickButton(Scene& scene, std::string_view path);
    // The same for a button in hand (key bindings press on-screen buttons this way).
    static ClickOutcome ClickButton(Button* button, std::optional<int> argument = std::nullopt);

private:
    struct Pointer {
        Ref<Button> button;
        Ref<ScrollArea> scrollArea;
        Vec2 start{0.0f};
        float startOffset = 0.0f;
        bool dragging = false;
    };
    std::map<int64_t, Pointer> pointers_;
};

}  // namespace tv
