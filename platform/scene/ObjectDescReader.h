#pragma once
// Turns the JSON of a scene, template or included file into object data (ObjectDesc), with
// messages naming the file, the object path and the field. Any value may be spliced in from
// another file with {"$include": "data/items.json"}; an object entry spliced that way names its
// own file in later messages.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Scene.h"
#include "platform/scene/BuildContext.h"
#include "platform/scene/Template.h"

namespace tv {

class ObjectDescReader {
public:
    explicit ObjectDescReader(std::string file);

    // One object and its children; `parentPath` is empty for a root.
    bool ReadObject(const nlohmann::json& j, const std::string& parentPath, ObjectDesc& out);
    // A list of root objects (the "objects" member of a scene or included file).
    bool ReadObjectList(const nlohmann::json& j, std::vector<ObjectDesc>& out);
    // Replaces every {"$include": path} inside `v` by the JSON of that file. `splicedFrom` gets
    // the first file spliced in, if any.
    bool Splice(nlohmann::json& v, std::string* splicedFrom = nullptr);

    bool Fail(const std::string& message) { return ctx_.Fail(message); }
    BuildContext& context() { return ctx_; }
    const std::string& error() const { return ctx_.error(); }

private:
    bool ReadComponent(const nlohmann::json& j, ComponentDesc& out);
    bool ReadChildren(const nlohmann::json& j, const std::string& path, ObjectDesc& out);

    // Plain values (positions, names) are read with the same codec as component fields.
    Scene scratch_;
    BuildContext ctx_;
    std::vector<std::string> spliceStack_;
};

}  // namespace tv
