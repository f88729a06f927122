#pragma once
// The console's view of the creatures: the `creatures` and `population` parts of `dump`, and
// the population's hold on a creature placed with `spawn`.
#include <nlohmann/json.hpp>

namespace tv {
class Scene;
class SceneObject;
}  // namespace tv

namespace Thornvale {

// Every creature in the scene, dying ones included.
nlohmann::ordered_json CreaturesPart(tv::Scene& scene);
// The sizes of the population's two lists, or null without a population.
nlohmann::ordered_json PopulationPart();
// A spawned creature joins the population's list of its kind; true if it was a creature.
bool AdoptSpawnedCreature(tv::SceneObject& object);

}  // namespace Thornvale
