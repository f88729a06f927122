/*
 * Keeps one process-wide table of section handlers and runs a scene's settings through it. Apply
 * looks up each member's key and stops at the first failure, so sections handled before it stay
 * applied. A handler has to be registered before Apply meets its section.
 */
#include "platform/scene/SceneSettings.h"

#include <map>

namespace tv {

namespace {
// Built on first call, so Register also works during static initialisation of other files.
std::map<std::string, SceneSettings::Handler>& Handlers() {
    static std::map<std::string, SceneSettings::Handler> handlers;
    return handlers;
}
}  // namespace

bool SceneSettings::Register(const std::string& section, Handler handler) {
    Handlers()[section] = std::move(handler);
    return true;
}

bool SceneSettings::Apply(Scene& scene, const nlohmann::json& settings, std::string& error) {
    if (settings.is_null()) return true;
    if (!settings.is_object()) {
        error = "settings must be an object";
        return false;
    }
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        auto h = Handlers().find(it.key());
        if (h == Handlers().end()) {
            error = "settings: unknown section \"" + it.key() + "\"";
            return false;
        }
        std::string sectionError;
        if (!h->second(scene, it.value(), sectionError)) {
            error = "settings." + it.key() + ": " + sectionError;
            return false;
        }
    }
    return true;
}

}  // namespace tv
