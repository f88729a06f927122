/*
 * Names objects by paths that stay unambiguous among same-named siblings, and finds them again
 * from such paths. UniquePath climbs from an object to its root and FindByUniquePath walks down
 * from the roots; the two agree because both count live siblings of the same name in list order
 * and skip destroyed ones, so that rule has to change in both or neither. PressableButtons puts
 * these paths into its list so that a later press can use them. An index is a position, not an
 * identity, so adding or removing siblings can make an old path point elsewhere.
 */
#include "app/ConsoleButtons.h"

#include <charconv>
#include <vector>

#include "platform/core/ParseNumber.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTree.h"

namespace Thornvale {

namespace {

// An object without a parent has the scene's other roots as its siblings.
const std::vector<tv::SceneObject*>& SiblingsOf(const tv::SceneObject& object) {
    return object.parent() ? object.parent()->children() : object.scene().roots();
}

// The label a button shows: a text on its own object, or the first one below it.
const tv::Text* LabelOf(const tv::SceneObject& object) {
    return object.GetComponentInChildren<tv::Text>(false);
}

}  // namespace

std::string UniquePath(const tv::SceneObject& object) {
    std::vector<std::string> parts;
    for (const tv::SceneObject* o = &object; o; o = o->parent()) {
        int index = 0;
        int same = 0;
        for (const tv::SceneObject* s : SiblingsOf(*o)) {
            if (s->IsDestroyed() || s->name != o->name) continue;
            // `same` is read before it grows, so it is the number of live namesakes ahead of this
            // object.
            if (s == o) index = same;
            ++same;
        }
        // With children Recipe, Recipe and Title, the second Recipe has index 1 of 2 and becomes
        // "Recipe[1]", while Title stays plain. Parts are gathered leaf first, hence the reversed
        // join below.
        parts.push_back(same > 1 ? o->name + "[" + std::to_string(index) + "]" : o->name);
    }
    std::string path;
    for (auto p = parts.rbegin(); p != parts.rend(); ++p) path += (path.empty() ? "" : "/") + *p;
    return path;
}

tv::SceneObject* FindByUniquePath(const tv::Scene& scene, const std::string& path) {
    const std::vector<tv::SceneObject*>* level = &scene.roots();
    tv::SceneObject* found = nullptr;
    size_t start = 0;
    // The <= lets an empty last part be looked up as well: "Craft/" asks for a child with an empty
    // name instead of returning Craft.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        int wanted = 0;
        if (const size_t open = part.rfind('['); open != std::string::npos && part.back() == ']') {
            // For "Recipe[2]" open is 6 and the size 9, so one character, "2", is taken from
            // position 7. The view points into `part`, so it has to be parsed before the erase
            // below.
            const std::string_view index = std::string_view(part).substr(open + 1, part.size() - open - 2);
            if (!tv::ParseNumber(index, wanted) || wanted < 0) return nullptr;
            part.erase(open);
        }
        found = nullptr;
        int seen = 0;
        for (tv::SceneObject* o : *level) {
            if (o->IsDestroyed() || o->name != part) continue;
            // Compares before counting, so [0], or no index, takes the first live match.
            if (seen++ == wanted) {
                found = o;
                break;
            }
        }
        if (!found) return nullptr;
        if (slash == std::string::npos) break;
        level = &found->children();
        start = slash + 1;
    }
    return found;
}

nlohmann::ordered_json PressableButtons(const tv::Scene& scene) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const tv::Canvas* canvas : tv::UiTree::CanvasesBottomToTop(scene)) {
        for (tv::SceneObject* o : tv::UiTree::ObjectsOf(*canvas)) {
            const auto* button = o->GetComponent<tv::Button>();
            // Buttons that are active but not interactable stay in the list and are told apart by
            // their "interactable" member.
            if (!button || !button->IsActive() || o->IsDestroyed()) continue;
            nlohmann::ordered_json b;
            b["path"] = UniquePath(*o);
            // An empty handler, a missing argument and an empty label become null, so every entry
            // has the same members.
            b["handler"] = button->onClick.handler.empty() ? nlohmann::ordered_json(nullptr)
                                                           : nlohmann::ordered_json(button->onClick.handler);
            b["arg"] = button->onClick.argument ? nlohmann::ordered_json(*button->onClick.argument)
                                                : nlohmann::ordered_json(nullptr);
            const tv::Text* label = LabelOf(*o);
            b["text"] = label && !label->text.empty() ? nlohmann::ordered_json(label->text) : nlohmann::ordered_json(nullptr);
            b["interactable"] = button->interactable;
            list.push_back(std::move(b));
        }
    }
    return list;
}

}  // namespace Thornvale
