#pragma once
// A placed bed: looked at by night it offers the HUD's sleep button.
#include "crafting/DetectableObject.h"
#include "world/StoredObject.h"

namespace Thornvale {

class Bed : public StoredObject, public DetectableObject {
public:
    // Shows the sleep button at night; by day it leaves the button as it is.
    void Detected() override;
    void UnDetected() override;
};

}  // namespace Thornvale
