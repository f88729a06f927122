#pragma once
// Clones a template at one of its spawn points on a jittered timer of game time.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Template.h"

namespace Thornvale {

class Spawner : public tv::Component {
public:
    std::vector<tv::Ref<tv::SceneObject>> spawnPoints;
    std::shared_ptr<const tv::Template> spawnPrefab;
    // Mean seconds of game time between clones, and how far either way one interval may stray.
    float cd = 30.0f;
    float dispersion = 5.0f;
    // Seconds left until the next clone.
    float timer = 20.0f;

    void OnStart() override;
    void OnFrame() override;

private:
    void Clone();
    float NextInterval() const;
    bool warned_ = false;
};

}  // namespace Thornvale
