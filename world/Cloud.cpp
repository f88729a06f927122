#include "world/Cloud.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

void Cloud::OnFrame() {
    // Moving one frame in four keeps a hundred clouds cheap; the drift is slow enough not to show
    // it. The frames in between are idled through, counted as it goes idle.
    count += 1;
    if (count < kMoveEvery) {
        const int32_t between = kMoveEvery - 1 - count;
        count += between;
        IdleFrames(static_cast<uint32_t>(between));
        return;
    }
    IdleFrames(kMoveEvery - 1);
    tv::Transform& t = transform();
    t.SetPosition(t.position() + t.forward() * (speed * tv::Time::Delta()));
    count = kMoveEvery - 1;
    tv::Vec3 p = t.position();
    if (p.z > kWrapZ) {
        p.z -= kWrapBy;
        t.SetPosition(p);
    }
}

namespace {
const bool registered = tv::RegisterComponent<Cloud>("Cloud", [](auto& t) { t.Field("speed", &Cloud::speed); });
}  // namespace

}  // namespace Thornvale
