/*
 * Turns window pointer and wheel events into button presses, clicks and scrolling. A down event is
 * converted to reference units and hit-tested from the top canvas down, and what it struck is
 * stored in pointers_ under the pointer's id. Later moves and the up event work from that record
 * rather than from a new hit test, so they do nothing for an id that has no down event on record.
 * Stored widgets are fetched again and checked for null on every event. Releases and clicks by
 * path both end in the same ClickButton checks.
 */
#include "platform/ui/UiInput.h"

#include <cmath>

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollArea.h"
#include "platform/ui/UiScreen.h"
#include "platform/ui/UiTree.h"

namespace tv {

const char* ToString(ClickOutcome outcome) {
    switch (outcome) {
        case ClickOutcome::Clicked: return "clicked";
        case ClickOutcome::NoObject: return "no object at that path";
        case ClickOutcome::NoButton: return "the object has no button";
        case ClickOutcome::NotShown: return "the button is not shown";
        case ClickOutcome::NotInteractable: return "the button is not interactable";
        case ClickOutcome::NoHandler: return "the button's binding is empty or its target is gone";
    }
    return "?";
}

namespace {
// The clip test matters for content scrolled out of view: its rectangle may still contain the
// point although the scroll area hides it. An object without a RectTransform is never hit.
bool Over(const SceneObject& o, Vec2 point, Vec2 screenSize) {
    auto* rect = o.GetComponent<RectTransform>();
    return rect && rect->ReferenceRect(screenSize).Contains(point) && UiTree::InsideClips(o, point, screenSize);
}

// Starts at the object itself and returns the nearest active area, passing over inactive ones. The
// canvas check comes second, so an area on the canvas object still counts, while a nested canvas
// never scrolls an area outside it.
ScrollArea* EnclosingScrollArea(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent()) {
        if (auto* a = p->GetComponent<ScrollArea>(); a && a->IsActive()) return a;
        if (p->GetComponent<Canvas>()) break;
    }
    return nullptr;
}
}  // namespace

UiHit UiInput::HitTest(const Scene& scene, Vec2 point, Vec2 screenSize) {
    const std::vector<Canvas*> canvases = UiTree::CanvasesBottomToTop(scene);
    // Both lists are in draw order, bottom first, so walking them backwards lets the first match
    // be the topmost one.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        const std::vector<SceneObject*> objects = UiTree::ObjectsOf(**c);
        for (auto o = objects.rbegin(); o != objects.rend(); ++o) {
            SceneObject& obj = **o;
            auto* button = obj.GetComponent<Button>();
            auto* area = obj.GetComponent<ScrollArea>();
            // An inactive widget counts as absent, so an object with a switched-off button can
            // still be hit through its scroll area.
            if (button && !button->IsActive()) button = nullptr;
            if (area && !area->IsActive()) area = nullptr;
            if (!button && !area) continue;
            if (!Over(obj, point, screenSize)) continue;
            UiHit hit;
            hit.button = button;
            hit.scrollArea = area ? area : EnclosingScrollArea(obj);
            return hit;
        }
    }
    return {};
}

bool UiInput::PointerDown(Scene& scene, int64_t id, Vec2 windowPos, Vec2 windowSize) {
    const UiScreen screen = UiScreen::ForWindow(windowSize);
    const Vec2 p = screen.ToReference(windowPos);
    // A second down for the same id (a lost up event) starts afresh, also when it misses the
    // UI: a stale press would keep the pointer from the world controls.
    if (auto old = pointers_.find(id); old != pointers_.end()) {
        if (Button* b = old->second.button.Get()) b->pressed = false;
        pointers_.erase(old);
    }
    const UiHit hit = HitTest(scene, p, screen.size);
    if (!hit.Any()) return false;
    Pointer ptr;
    ptr.start = p;
    // A button that is not interactable leaves ptr.button empty, yet the pointer is still
    // recorded: the UI owns it, and it can still become a drag inside a scroll area.
    if (hit.button && hit.button->interactable) {
        hit.button->pressed = true;
        ptr.button = hit.button;
    }
    if (hit.scrollArea) {
        ptr.scrollArea = hit.scrollArea;
        ptr.startOffset = hit.scrollArea->offset();
        // Straight on the area (not on a button in it) the drag starts at once.
        ptr.dragging = !hit.button;
    }
    pointers_[id] = ptr;
    return true;
}

void UiInput::PointerMove(Scene& scene, int64_t id, Vec2 windowPos, Vec2 windowSize) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer& ptr = it->second;
    const UiScreen screen = UiScreen::ForWindow(windowSize);
    const Vec2 p = screen.ToReference(windowPos);
    ScrollArea* area = ptr.scrollArea.Get();
    // Only vertical travel counts, and it must exceed the threshold: from y 300, a move to 312 is
    // still a press, while 313 starts a drag and shifts the offset by the full 13 units.
    if (area && !ptr.dragging && std::abs(p.y - ptr.start.y) > kDragThreshold) {
        ptr.dragging = true;
        if (Button* b = ptr.button.Get()) b->pressed = false;
        // With the button forgotten, the up event that ends the drag cannot click it.
        ptr.button.Reset();
    }
    if (area && ptr.dragging) {
        // Dragging up (y grows in reference units) brings the lower content into view.
        area->SetOffset(ptr.startOffset + (p.y - ptr.start.y), screen.size);
        return;
    }
    if (Button* b = ptr.button.Get()) {
        // The button stays recorded when the pointer slides off it, so sliding back presses it
        // again.
        b->pressed = b->interactable && Over(b->object(), p, screen.size) && UiTree::IsShownOnScreen(b->object());
    }
}

bool UiInput::PointerUp(Scene& scene, int64_t id, Vec2 windowPos, Vec2 windowSize) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return false;
    // Copied and erased before the click runs, so a handler that calls back into this object finds
    // the pointer already released.
    Pointer ptr = it->second;
    pointers_.erase(it);
    Button* b = ptr.button.Get();
    // Drags and presses on a button that was not interactable end here: the UI's pointer, but no
    // click.
    if (!b) return true;
    b->pressed = false;
    const UiScreen screen = UiScreen::ForWindow(windowSize);
    const Vec2 p = screen.ToReference(windowPos);
    // The button may have been hidden or switched off while held: then nothing happens.
    if (Over(b->object(), p, screen.size)) ClickButton(b);
    return true;
}

bool UiInput::Wheel(Scene& scene, Vec2 windowPos, Vec2 windowSize, float notches) {
    const UiScreen screen = UiScreen::ForWindow(windowSize);
    const UiHit hit = HitTest(scene, screen.ToReference(windowPos), screen.size);
    if (!hit.scrollArea) return false;
    // A wheel turned towards the player (negative) scrolls down the list.
    ScrollArea* area = hit.scrollArea;
    area->SetOffset(area->offset() - notches * area->wheelStep, screen.size);
    return true;
}

void UiInput::CancelAll() {
    for (auto& [id, ptr] : pointers_) {
        // Cleared before the records go, since afterwards nothing here would know which buttons
        // still look pressed.
        if (Button* b = ptr.button.Get()) b->pressed = false;
    }
    pointers_.clear();
}

ClickOutcome UiInput::ClickButton(Scene& scene, std::string_view path) {
    SceneObject* o = scene.Find(path);
    if (!o || o->IsDestroyed()) return ClickOutcome::NoObject;
    return ClickButton(o->GetComponent<Button>());
}

ClickOutcome UiInput::ClickButton(Button* button, std::optional<int> argument) {
    if (!button) return ClickOutcome::NoButton;
    // The order decides which reason is reported: a button both hidden and not interactable gives
    // NotShown.
    if (!button->IsActive() || !UiTree::IsShownOnScreen(button->object())) return ClickOutcome::NotShown;
    if (!button->interactable) return ClickOutcome::NotInteractable;
    // Click also refuses inactive or non-interactable buttons, but both were ruled out above, so
    // false here means the handler did not run.
    return button->Click(argument) ? ClickOutcome::Clicked : ClickOutcome::NoHandler;
}

}  // namespace tv
