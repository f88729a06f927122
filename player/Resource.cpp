#include "player/Resource.h"

#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"

namespace Thornvale {

void Resource::ShowBreak() {
    if (particle1) {
        tv::Clone(particle1.get(), transform().position() + particle1Height, transform().rotation());
    } else {
        tv::Log::Warning("resource \"" + object().Path() + "\" has no break effect");
    }
}

namespace {
const bool registered = tv::RegisterComponent<Resource>("Resource", [](auto& t) {
    t.Field("id", &Resource::id);
    // "type" already names the component in scene data, so the damage type is authored as
    // "damageType", as on weapons.
    t.Field("damageType", &Resource::type);
    t.Field("handVulnerability", &Resource::handVulnerability);
    t.Field("count", &Resource::count);
    t.Field("particle", &Resource::particle);
    t.Field("particle1", &Resource::particle1);
    t.Field("particle1Height", &Resource::particle1Height);
});
}  // namespace

}  // namespace Thornvale
