#pragma once
// Scene-wide settings from a scene file's "settings" member, one handler per section name
// ("physics": the layer collision matrix; "render": fog and ambient light).
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace tv {

class Scene;

class SceneSettings {
public:
    // Applies one section to a scene; returns false with `error` set when the section is bad.
    using Handler = std::function<bool(Scene& scene, const nlohmann::json& section, std::string& error)>;
    static bool Register(const std::string& section, Handler handler);
    // Applies every section of `settings`; an unknown section is an error.
    static bool Apply(Scene& scene, const nlohmann::json& settings, std::string& error);
};

}  // namespace tv
