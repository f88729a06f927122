#include "platform/ui/UiTree.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollArea.h"

namespace tv {

namespace {
void CollectCanvases(SceneObject& o, std::vector<Canvas*>& out) {
    if (!o.activeSelf() || o.IsDestroyed()) return;
    if (auto* c = o.GetComponent<Canvas>()) out.push_back(c);
    for (SceneObject* child : o.children()) CollectCanvases(*child, out);
}

void CollectObjects(SceneObject& o, bool isRoot, std::vector<SceneObject*>& out) {
    if (!o.activeSelf() || o.IsDestroyed()) return;
    if (!isRoot && o.GetComponent<Canvas>()) return;
    out.push_back(&o);
    for (SceneObject* child : o.children()) CollectObjects(*child, false, out);
}
}  // namespace

std::vector<Canvas*> UiTree::CanvasesBottomToTop(const Scene& scene) {
    std::vector<Canvas*> all;
    for (SceneObject* root : scene.roots()) CollectCanvases(*root, all);
    std::vector<Canvas*> shown;
    for (Canvas* c : all) {
        if (IsShownOnScreen(c->object())) shown.push_back(c);
    }
    // Stable: equal sort orders keep tree order, the later drawn over the earlier.
    std::stable_sort(shown.begin(), shown.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return shown;
}

std::vector<SceneObject*> UiTree::ObjectsOf(const Canvas& canvas) {
    std::vector<SceneObject*> out;
    CollectObjects(canvas.object(), true, out);
    return out;
}

Canvas* UiTree::CanvasOf(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (auto* c = o->GetComponent<Canvas>()) return c;
    }
    return nullptr;
}

bool UiTree::IsShownOnScreen(const SceneObject& object) {
    if (object.IsDestroyed() || !object.IsActiveInHierarchy()) return false;
    bool underCanvas = false;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (auto* c = o->GetComponent<Canvas>()) {
            if (!c->IsShown()) return false;
            underCanvas = true;
        }
    }
    return underCanvas;
}

bool UiTree::InsideClips(const SceneObject& object, Vec2 point, Vec2 screenSize) {
    for (const SceneObject* o = object.parent(); o; o = o->parent()) {
        if (o->GetComponent<Canvas>()) break;
        auto* area = o->GetComponent<ScrollArea>();
        auto* rect = o->GetComponent<RectTransform>();
        if (area && rect && area->IsActive() && !rect->ReferenceRect(screenSize).Contains(point)) return false;
    }
    return true;
}

}  // namespace tv
