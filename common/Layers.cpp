/*
 * Registers the game's layer names with the engine during static initialization.
 */
#include "common/Layers.h"

#include "platform/scene/LayerNames.h"

namespace Thornvale::Layers {

namespace {
bool RegisterNames() {
    bool ok = true;
    // Register stands before && so one failed name does not skip the rest.
    for (const Named& n : kNames) ok = tv::LayerNames::Register(n.name, n.layer) && ok;
    return ok;
}
const bool registered = RegisterNames();
}  // namespace

}  // namespace Thornvale::Layers
