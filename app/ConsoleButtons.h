#pragma once
// Buttons as the console sees them: every button a pointer could press now, each under a path
// that names it alone. Siblings that share a name (the rows a screen makes from one template)
// are told apart by their place among those siblings: "Craft/Panel/List/Content/Recipe[2]".
#include <string>

#include <nlohmann/json.hpp>

namespace tv {
class Scene;
class SceneObject;
}  // namespace tv

namespace Thornvale {

// The path of `object` from its root, with [k] after every name that a live sibling shares.
std::string UniquePath(const tv::SceneObject& object);
// The live object at such a path (a plain path works too: [k] defaults to the first), or nullptr.
tv::SceneObject* FindByUniquePath(const tv::Scene& scene, const std::string& path);
// [{"path", "handler", "arg", "text", "interactable"}, ...] for every active button under shown
// canvases, bottom canvas first.
nlohmann::ordered_json PressableButtons(const tv::Scene& scene);

}  // namespace Thornvale
