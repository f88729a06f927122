#pragma once
// A template: data describing an object tree, cloned at run time. Scenes are built from the
// same data (a list of root objects).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

namespace tv {

class Component;

struct ComponentDesc {
    // Registered type name ("Weapon", "BoxCollider").
    std::string type;
    // Authored fields by name, as read from the file.
    nlohmann::json fields = nlohmann::json::object();
    // In-code templates may finish a component here instead of (or after) the fields.
    std::function<void(Component&)> setup;
    // Fields whose value was spliced in from another file, by field name, for messages.
    std::map<std::string, std::string> fieldFiles;
};

struct ObjectDesc {
    std::string name;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    int layer = 0;
    std::string tag;
    bool active = true;
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
    // The file this object was read from when it is not its parent's (an included file),
    // for messages; empty means the same file as the parent.
    std::string file;

    // Builder helpers for in-code templates.
    ObjectDesc& With(ComponentDesc c) {
        components.push_back(std::move(c));
        return *this;
    }
    ObjectDesc& Child(ObjectDesc c) {
        children.push_back(std::move(c));
        return *this;
    }
};

class Template {
public:
    Template() = default;
    Template(std::string name, ObjectDesc root) : name(std::move(name)), root(std::move(root)) {}

    // The template's name (its path under assets/ for file templates).
    std::string name;
    // The file it came from, for messages; empty for in-code templates.
    std::string file;
    ObjectDesc root;

    // Whether the root object carries a component of type T (or derived from it).
    template <class T>
    bool RootHas() const;
};

}  // namespace tv
