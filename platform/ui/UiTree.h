#pragma once
// The order the UI is drawn in, which is also the order the pointer meets it, top first:
// shown canvases by sort order (equal orders by tree order, later on top), and inside a canvas
// its objects in tree order, later on top. A canvas nested in another one is a canvas of its
// own, shown only while every canvas above it is.
#include <vector>

#include "platform/core/Math.h"

namespace tv {

class Canvas;
class Scene;
class SceneObject;

class UiTree {
public:
    // Shown canvases, bottom first (the order to draw them in).
    static std::vector<Canvas*> CanvasesBottomToTop(const Scene& scene);
    // Active objects of a canvas in draw order (the canvas object first), leaving out nested
    // canvases and their objects.
    static std::vector<SceneObject*> ObjectsOf(const Canvas& canvas);
    // The canvas that holds `object` (itself or the nearest above), or nullptr.
    static Canvas* CanvasOf(const SceneObject& object);
    // Active, and under canvases that are all shown (at least one).
    static bool IsShownOnScreen(const SceneObject& object);
    // Whether a reference point lies inside every scroll area that clips `object`.
    static bool InsideClips(const SceneObject& object, Vec2 point, Vec2 screenSize);
};

}  // namespace tv
