#pragma once
// A placed crafting station (bench, stove or anvil): looked at, it offers the HUD's bench
// button, which opens its recipes.
#include "crafting/CraftType.h"
#include "crafting/DetectableObject.h"
#include "world/StoredObject.h"

namespace Thornvale {

class CraftBench : public StoredObject, public DetectableObject {
public:
    CraftType type = CraftType::bench;

    void Detected() override;
    void UnDetected() override;
};

}  // namespace Thornvale
