/*
 * Registers MapPrefab by name and exposes its storedObjects list as a field for authored data.
 */
#include "world/MapPrefab.h"

#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

namespace {
const bool registered = tv::RegisterComponent<MapPrefab>("MapPrefab", [](auto& t) {
    t.Field("storedObjects", &MapPrefab::storedObjects);
});
}  // namespace

}  // namespace Thornvale
