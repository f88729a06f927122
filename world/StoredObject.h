#pragma once
// A world object the game saves by template id and position: the pieces of the initial map,
// placed blocks, beds and crafting benches derive from it.
#include <cstdint>

#include "world/StoredObjectData.h"
#include "platform/core/Component.h"

namespace Thornvale {

class StoredObject : public tv::Component {
public:
    // Names the template this object was cloned from; authored on each template.
    int32_t id = 0;

    // The save form: the id narrowed to its low 16 bits and the world position.
    StoredObjectData GetData() const;
};

}  // namespace Thornvale
