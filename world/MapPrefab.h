#pragma once
// Sits on the template of the initial map and names the stored objects it is made of.
#include "platform/core/Component.h"
#include "world/StoredObjectList.h"

namespace Thornvale {

class MapPrefab : public tv::Component {
public:
    StoredObjectList storedObjects;
};

}  // namespace Thornvale
