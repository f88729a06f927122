#pragma once
// Build mode: a placement ghost follows the point at the centre of the camera's view, set
// against the face of the block or ground piece struck there; placing clones the piece's world
// object at the ghost, records it with the world's stored objects and spends one item.
#include <cstdint>

#include "crafting/BuildTrigger.h"
#include "platform/core/Component.h"
#include "platform/core/RegisteredInstance.h"
#include "platform/core/Task.h"
#include "player/BuildInfo.h"

namespace Thornvale {

class GameCanvas;

class BuildManager : public tv::Component, public tv::RegisteredInstance<BuildManager> {
public:
    // Reach of the placement ray, and how far ahead the ghost floats when it strikes nothing.
    static constexpr float kReach = 4.0f;

    tv::Ref<BuildTrigger> currentTrigger;
    // The catalogue's entry of the piece being built (the catalogue outlives build mode).
    const BuildInfo* currentBuild = nullptr;
    tv::Ref<GameCanvas> gameCanvas;
    bool building = false;

    void OnCreate() override;

    // Enters build mode for item `id`, leaving a running build first. An id with no buildable
    // entry, or one the inventory does not hold, changes nothing but a warning.
    void Build(int id);
    // Turns the ghost a quarter turn about up (pieces that may turn, in build mode only).
    void Rotate();
    // Places the piece at the ghost, when build mode is on and the place button would allow it.
    void PlaceBuild();
    // Leaves build mode: the ghost goes, the build controls hide.
    void StopBuild();

    // Whether the last step found a surface within reach, and whether the piece may go there.
    bool rayHit() const { return rayHit_; }
    bool placeable() const { return placeable_; }

private:
    tv::Task Building();
    // One step of the placement task: one ray, one move of the ghost.
    void Follow(uint32_t mask);
    // The ghost's object, or nullptr.
    tv::SceneObject* Ghost() const;

    tv::TaskId task_ = 0;
    bool rayHit_ = false;
    bool placeable_ = false;
};

}  // namespace Thornvale
