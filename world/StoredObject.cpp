#include "world/StoredObject.h"

#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

StoredObjectData StoredObject::GetData() const {
    StoredObjectData data;
    // Only the low 16 bits are kept; reading back sign-extends them.
    data._id = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(id) & 0xFFFFu));
    data.pos = transform().position();
    return data;
}

namespace {
const bool registered = tv::RegisterComponent<StoredObject>("StoredObject", [](auto& t) {
    t.Field("id", &StoredObject::id);
});
}  // namespace

}  // namespace Thornvale
