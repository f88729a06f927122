#include "platform/ui/UiTree.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollArea.h"
#include "platform/ui/WidgetKind.h"

namespace tv {

namespace {
// Where an object stands in the scene's tree: its index among the roots, then among each
// parent's children, from the top down. Comparing two such paths gives tree order.
std::vector<size_t> TreePath(const SceneObject& o) {
    std::vector<size_t> path;
    const SceneObject* at = &o;
    for (const SceneObject* p = o.parent(); p; at = p, p = p->parent()) {
        const auto& kids = p->children();
        path.push_back(static_cast<size_t>(std::find(kids.begin(), kids.end(), at) - kids.begin()));
    }
    const auto& roots = at->scene().roots();
    path.push_back(static_cast<size_t>(std::find(roots.begin(), roots.end(), at) - roots.begin()));
    std::reverse(path.begin(), path.end());
    return path;
}

void CollectObjects(SceneObject& o, bool isRoot, std::vector<SceneObject*>& out) {
    if (!o.activeSelf() || o.IsDestroyed()) return;
    if (!isRoot && WidgetOn<Canvas>(o)) return;
    out.push_back(&o);
    for (SceneObject* child : o.children()) CollectObjects(*child, false, out);
}
}  // namespace

std::vector<Canvas*> UiTree::CanvasesBottomToTop(const Scene& scene) {
    // The scene's canvases from their list; only the shown ones are put in order.
    std::vector<std::pair<std::vector<size_t>, Canvas*>> shown;
    for (const auto* entry : Listed<Canvas>::All()) {
        Canvas* c = entry->owner();
        if (&c->scene() != &scene || !IsShownOnScreen(c->object())) continue;
        shown.emplace_back(TreePath(c->object()), c);
    }
    // Equal sort orders keep tree order, the later drawn over the earlier.
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        if (a.second->sortOrder != b.second->sortOrder) return a.second->sortOrder < b.second->sortOrder;
        return a.first < b.first;
    });
    std::vector<Canvas*> out;
    out.reserve(shown.size());
    for (const auto& [path, c] : shown) out.push_back(c);
    return out;
}

std::vector<SceneObject*> UiTree::ObjectsOf(const Canvas& canvas) {
    std::vector<SceneObject*> out;
    CollectObjects(canvas.object(), true, out);
    return out;
}

Canvas* UiTree::CanvasOf(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (auto* c = WidgetOn<Canvas>(*o)) return c;
    }
    return nullptr;
}

bool UiTree::IsShownOnScreen(const SceneObject& object) {
    if (object.IsDestroyed()) return false;
    // One walk up: every object active, every canvas on the way shown and enabled (with the
    // whole chain active, that is Canvas::IsShown).
    bool underCanvas = false;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (!o->activeSelf()) return false;
        if (const Canvas* c = WidgetOn<Canvas>(*o)) {
            if (!c->shown || !c->enabled()) return false;
            underCanvas = true;
        }
    }
    return underCanvas;
}

bool UiTree::InsideClips(const SceneObject& object, Vec2 point, Vec2 screenSize) {
    for (const SceneObject* o = object.parent(); o; o = o->parent()) {
        if (WidgetOn<Canvas>(*o)) break;
        auto* area = WidgetOn<ScrollArea>(*o);
        auto* rect = WidgetOn<RectTransform>(*o);
        if (area && rect && area->IsActive() && !rect->ReferenceRect(screenSize).Contains(point)) return false;
    }
    return true;
}

}  // namespace tv
