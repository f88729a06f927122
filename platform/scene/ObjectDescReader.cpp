/*
 * Walks parsed JSON and fills ObjectDesc trees, stopping at the first failure, which travels up as
 * false. ReadObject and ReadChildren call each other down the tree, ReadComponent handles the
 * entries of a component list, and Splice swaps include markers for file contents wherever a value
 * is about to be used. All of them share ctx_, whose file, object path and field are set just
 * before a value is read so that a message points at the right place.
 */
#include "platform/scene/ObjectDescReader.h"

#include <algorithm>

#include "platform/scene/AssetFiles.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/LayerNames.h"

namespace tv {

namespace {
const char* const kIncludeKey = "$include";

// The marker must be the sole key. An object holding "$include" beside other keys is not replaced
// and is read as ordinary data.
bool IsSplice(const Json& v) { return v.is_object() && v.size() == 1 && v.contains(kIncludeKey); }
}  // namespace

ObjectDescReader::ObjectDescReader(std::string file) : scratch_("read"), ctx_(scratch_, std::move(file)) {}

// Works in place and depth first: a loaded file is itself spliced before it takes the place of the
// marker, so on success no marker is left anywhere in `v`. On failure `v` may be partly replaced.
bool ObjectDescReader::Splice(Json& v, std::string* splicedFrom) {
    if (IsSplice(v)) {
        const Json& target = v[kIncludeKey];
        if (!target.is_string()) return Fail("\"$include\" needs a file path, found " + JsonKind(target));
        const std::string path = AssetFiles::JsonPath(target.get<std::string>());
        // The stack holds just the files being expanded at this moment. A including B including A
        // fails, while two sibling values may both include the same file.
        if (std::find(spliceStack_.begin(), spliceStack_.end(), path) != spliceStack_.end()) {
            return Fail("\"" + path + "\" includes itself");
        }
        Json loaded;
        std::string err;
        if (!AssetFiles::ReadJsonNamed(path, loaded, err)) return Fail(err);
        // Written before going deeper and only while empty, so the outermost file wins: if a.json
        // includes b.json, the result is a.json.
        if (splicedFrom && splicedFrom->empty()) *splicedFrom = path;
        spliceStack_.push_back(path);
        const bool ok = Splice(loaded, splicedFrom);
        spliceStack_.pop_back();
        if (!ok) return false;
        v = std::move(loaded);
        return true;
    }
    if (v.is_object() || v.is_array()) {
        for (auto& child : v) {
            if (!Splice(child, splicedFrom)) return false;
        }
    }
    return true;
}

bool ObjectDescReader::ReadObjectList(const Json& j, std::vector<ObjectDesc>& out) {
    ctx_.objectPath.clear();
    ctx_.field = "objects";
    if (!j.is_array()) return Fail("expected a list of objects, found " + JsonKind(j));
    for (const Json& entry : j) {
        ObjectDesc desc;
        if (!ReadObject(entry, "", desc)) return false;
        out.push_back(std::move(desc));
    }
    return true;
}

bool ObjectDescReader::ReadObject(const Json& source, const std::string& parentPath, ObjectDesc& out) {
    // A whole object may come from its own file.
    if (IsSplice(source)) {
        // Splice edits in place and `source` is const, so a copy is expanded.
        Json j = source;
        const std::string outerFile = ctx_.file();
        std::string from;
        if (!Splice(j, &from)) return false;
        // Messages about the spliced object name its file, and the outer file is put back before
        // the caller goes on to the next sibling. Splice has resolved nested markers too, so the
        // call below never takes this branch again.
        ctx_.SetFile(from);
        out.file = from;
        const bool ok = ReadObject(j, parentPath, out);
        if (ok) ctx_.SetFile(outerFile);
        return ok;
    }
    if (!source.is_object()) return Fail("expected an object {\"name\": ...}, found " + JsonKind(source));
    // The name is read ahead of the other keys because the object path used in their messages is
    // built from it.
    auto name = source.find("name");
    if (name == source.end() || !name->is_string() || name->get<std::string>().empty()) {
        ctx_.field = "name";
        return Fail("every object needs a \"name\" text");
    }
    out.name = name->get<std::string>();
    if (out.name.find('/') != std::string::npos) {
        ctx_.field = "name";
        return Fail("an object name cannot hold \"/\" (it separates the parts of a path)");
    }
    // "Door" under "Room/Hall" becomes "Room/Hall/Door"; a root is just its name.
    const std::string path = parentPath.empty() ? out.name : parentPath + "/" + out.name;
    for (auto it = source.begin(); it != source.end(); ++it) {
        // Set again for each key, since reading children leaves the path and field of the last
        // descendant in the context.
        ctx_.objectPath = path;
        ctx_.field = it.key();
        const std::string& key = it.key();
        const Json& v = it.value();
        bool ok = true;
        if (key == "name") {
            continue;
        } else if (key == "position") {
            ok = ReadField(out.position, v, ctx_);
        } else if (key == "rotation") {
            ok = ReadField(out.rotation, v, ctx_);
        } else if (key == "scale") {
            // A lone number is one factor for the whole scale: 2 is stored as Vec3(2.0f).
            float uniform = 1.0f;
            if (v.is_number()) {
                ok = ReadField(uniform, v, ctx_);
                out.scale = Vec3(uniform);
            } else {
                ok = ReadField(out.scale, v, ctx_);
            }
        } else if (key == "layer") {
            std::string error;
            ok = LayerNames::Read(v, out.layer, error) || Fail(error);
        } else if (key == "tag") {
            ok = ReadField(out.tag, v, ctx_);
        } else if (key == "active") {
            ok = ReadField(out.active, v, ctx_);
        } else if (key == "components") {
            if (!v.is_array()) {
                ok = Fail("expected a list of components [{\"type\": ...}], found " + JsonKind(v));
            }
            // Testing `ok` here skips the loop when the value was not a list and ends it at the
            // first bad component.
            for (size_t i = 0; ok && i < v.size(); ++i) {
                ctx_.field = "components[" + std::to_string(i) + "]";
                ComponentDesc c;
                ok = ReadComponent(v[i], c);
                if (ok) out.components.push_back(std::move(c));
            }
        } else if (key == "children") {
            ok = ReadChildren(v, path, out);
        } else {
            ok = Fail("unknown key (an object has name, position, rotation, scale, layer, tag, active, "
                      "components and children)");
        }
        if (!ok) return false;
    }
    return true;
}

bool ObjectDescReader::ReadChildren(const Json& v, const std::string& path, ObjectDesc& out) {
    if (!v.is_array()) return Fail("expected a list of objects, found " + JsonKind(v));
    for (const Json& entry : v) {
        ObjectDesc child;
        if (!ReadObject(entry, path, child)) return false;
        out.children.push_back(std::move(child));
    }
    return true;
}

// Checks the shape only: the type name is not looked up, and field values stay raw JSON, with
// their markers replaced, for a later stage to decode.
bool ObjectDescReader::ReadComponent(const Json& source, ComponentDesc& out) {
    Json j = source;
    if (IsSplice(j) && !Splice(j)) return false;
    if (!j.is_object()) return Fail("expected a component {\"type\": \"Name\", ...fields}, found " + JsonKind(j));
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) return Fail("a component needs a \"type\" text");
    out.type = type->get<std::string>();
    out.fields = Json::object();
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "type") continue;
        ctx_.field = out.type + "." + it.key();
        Json value = it.value();
        // Must start empty for each field, because Splice leaves a non-empty name alone.
        // fieldFiles gets an entry only for fields that had something spliced in.
        std::string from;
        if (!Splice(value, &from)) return false;
        if (!from.empty()) out.fieldFiles[it.key()] = from;
        out.fields[it.key()] = std::move(value);
    }
    return true;
}

}  // namespace tv
