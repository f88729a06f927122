#include "world/Cloud.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

void Cloud::OnFrame() {
    // Moving one frame in four keeps a hundred clouds cheap; the drift is slow enough not to show it.
    count += 1;
    if (count < 4) return;
    tv::Transform& t = transform();
    t.SetPosition(t.position() + t.forward() * (speed * tv::Time::Delta()));
    count = 0;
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
