#pragma once
// Spawns the cloud field just before the first frame: 100 clouds from the templates, at the
// sky's height, scattered over x and z, each a child of the manager's object.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/FieldCodec.h"
#include "world/Cloud.h"

namespace Thornvale {

class CloudManager : public tv::Component {
public:
    static constexpr int kSpawnCount = 100;

    std::vector<tv::TemplateRef<Cloud>> prefabs;
    // Authored, but the start-up always spawns kSpawnCount clouds.
    int32_t startSpawnCount = 50;
    float ySpawn = 7.5f;
    float xMin = -50.0f;
    float xMax = 50.0f;
    float zMin = -50.0f;
    float zMax = 50.0f;

    void OnStart() override;

    // A random one of the templates at `pos` (world), with the manager's rotation, as its child.
    void Spawn(const tv::Vec3& pos);

private:
    void StartSpawn();
};

}  // namespace Thornvale
