// The "physics" section of a scene file's settings:
//   {"ignore": [[9, 15], ["Triggers", "Triggers"]], "gravity": [0, -9.81, 0]}
// "ignore" lists pairs of layers (numbers or registered names) that do not meet, for contacts
// and triggers alike.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/LayerNames.h"
#include "platform/scene/SceneSettings.h"

namespace tv {

namespace {

// Takes a layer as a registered name or as a number. On failure it fills `error` and leaves `out`
// as it was.
bool ReadLayer(const nlohmann::json& v, int& out, std::string& error) {
    if (v.is_string()) {
        if (auto named = LayerNames::Find(v.get<std::string>())) {
            out = *named;
            return true;
        }
        error = "ignore: layer " + v.dump() + " names no layer";
        return false;
    }
    // The type is tested first because get() throws on a non-number. Reading as long long keeps
    // 4294967305 from being narrowed to 9 and passing the range test. 9.0 is refused too, being
    // stored as a float.
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 31) {
        error = "ignore: layer " + v.dump() + " is not a whole number from 0 to 31";
        return false;
    }
    out = v.get<int>();
    return true;
}

bool ApplyPhysics(Scene& scene, const nlohmann::json& section, std::string& error) {
    if (!section.is_object()) {
        error = "must be an object";
        return false;
    }
    // Check everything before changing anything, so a bad section leaves the world as it was.
    std::vector<std::pair<int, int>> ignored;
    // Tells a section without gravity, which leaves the world's gravity alone, from one that asks
    // for [0, 0, 0].
    bool hasGravity = false;
    Vec3 gravity(0.0f);
    for (auto it = section.begin(); it != section.end(); ++it) {
        if (it.key() == "ignore") {
            if (!it.value().is_array()) {
                error = "ignore must be an array of [layer, layer] pairs";
                return false;
            }
            for (const auto& pair : it.value()) {
                int a = 0, b = 0;
                if (!pair.is_array() || pair.size() != 2) {
                    error = "ignore: " + pair.dump() + " is not a [layer, layer] pair";
                    return false;
                }
                // A bad first layer ends the test, so `error` names the first of two bad ones.
                if (!ReadLayer(pair[0], a, error) || !ReadLayer(pair[1], b, error)) return false;
                ignored.emplace_back(a, b);
            }
        } else if (it.key() == "gravity") {
            const auto& g = it.value();
            // The size is tested before g[0] to g[2] are read, since indexing a const array past
            // its end is undefined.
            if (!g.is_array() || g.size() != 3 || !g[0].is_number() || !g[1].is_number() || !g[2].is_number()) {
                error = "gravity must be an array of three numbers";
                return false;
            }
            gravity = Vec3(g[0].get<float>(), g[1].get<float>(), g[2].get<float>());
            hasGravity = true;
        } else {
            error = "unknown field \"" + it.key() + "\"";
            return false;
        }
    }
    PhysicsWorld& world = scene.System<PhysicsWorld>();
    // Runs even when the section has no "ignore", and must come before the pairs are set.
    world.ResetLayerMatrix();
    // [9, 15] becomes SetLayersMeet(9, 15, false); a repeated pair just makes the same call again.
    for (auto [a, b] : ignored) world.SetLayersMeet(a, b, false);
    if (hasGravity) world.SetGravity(gravity);
    return true;
}

// Initialised for its side effect: ApplyPhysics is handed over during static initialisation.
const bool registered = SceneSettings::Register("physics", ApplyPhysics);

}  // namespace

}  // namespace tv
