#pragma once
// The console's parts for the screens, adverts, sleep and clouds.
#include <string>

#include <nlohmann/json.hpp>

namespace tv {
class Scene;
}

namespace Thornvale {

// Adds `screens`, `inventoryScreen`, `ads`, `sleep` and `clouds` to a dump.
void AddScreenDumps(nlohmann::ordered_json& dump, tv::Scene& scene);
// `ads ready|unready|missing`: our local service ready now, held unready, or no service at all.
bool SetAdState(const std::string& state, std::string& error);

}  // namespace Thornvale
