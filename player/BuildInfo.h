#pragma once
// How a buildable item is placed: the ghost moved in front of the camera and the object it becomes.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/scene/FieldCodec.h"
#include "world/StoredObject.h"

namespace Thornvale {

struct BuildInfo {
    // A label for whoever edits the catalogue; the game does not read it.
    std::string name;
    int32_t id = 0;
    // The placement ghost (its root carries the build trigger of the build placement code).
    std::shared_ptr<const tv::Template> buildTrigger;
    tv::TemplateRef<StoredObject> prefab;
    bool rotate = false;

    TV_JSON_RECORD(BuildInfo, name, id, buildTrigger, prefab, rotate)
};

}  // namespace Thornvale
