#pragma once
// Names of physics layers, so scene data can write "Ground" where it means layer 11. The engine
// knows no names of its own: the game registers its layers at start-up.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tv {

class LayerNames {
public:
    // Adds a name for a layer from 0 to 31; false (and nothing added) for a layer outside that
    // range or a name already taken by another layer.
    static bool Register(const std::string& name, int layer);
    static std::optional<int> Find(std::string_view name);

    // A layer from scene data: a whole number from 0 to 31 or a registered name. False with
    // `error` set otherwise.
    static bool Read(const nlohmann::json& v, int& layer, std::string& error);
};

}  // namespace tv
