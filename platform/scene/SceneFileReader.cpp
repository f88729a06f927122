/*
 * Reads a scene through a growing queue of files. Step parses the file at next_, and ReadFile
 * appends the includes it finds to the end of files_, so reading goes on until next_ catches up.
 * Entry 0 is the scene itself, and each entry keeps the indices of its own includes, which Collect
 * follows to put the objects in order when Take hands over the result. The first error stops the
 * reader for good.
 */
#include "platform/scene/SceneFileReader.h"

#include "platform/scene/AssetFiles.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/ObjectDescReader.h"

namespace tv {

// Queuing the scene file here keeps done() false until a first Step has succeeded.
SceneFileReader::SceneFileReader(std::string sceneName) : sceneName_(std::move(sceneName)) {
    files_.push_back({SceneFile(sceneName_), {}, {}});
}

std::string SceneFileReader::SceneFile(const std::string& sceneName) { return "scenes/" + sceneName + ".json"; }

// Calling it again after the last file is harmless and returns true. next_ moves only after a
// successful read, so filesRead() never counts a failed file.
bool SceneFileReader::Step() {
    if (failed()) return false;
    if (next_ >= files_.size()) return true;
    if (!ReadFile(next_)) return false;
    ++next_;
    return true;
}

bool SceneFileReader::ReadFile(size_t index) {
    // A copy, because adding includes to files_ below can reallocate it and would leave a
    // reference dangling. For the same reason entries are reached through files_[index] each time.
    const std::string path = files_[index].path;
    const bool isScene = index == 0;
    Json j;
    if (!AssetFiles::ReadJsonNamed(path, j, error_)) return false;
    ObjectDescReader reader(path);
    // For errors about the file as a whole: the object path is cleared so that the message names
    // just the file and the key.
    auto fail = [&](const std::string& key, const std::string& message) {
        reader.context().objectPath.clear();
        reader.context().field = key;
        reader.Fail(message);
        error_ = reader.error();
        return false;
    };
    if (!j.is_object()) {
        return fail("", std::string("expected ") + (isScene ? "a scene" : "an included file") +
                            " {\"objects\": [...]}, found " + JsonKind(j));
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "settings" && isScene) {
            Json settings = it.value();
            reader.context().field = "settings";
            if (!reader.Splice(settings)) return error_ = reader.error(), false;
            if (!settings.is_object()) return fail(key, "expected an object of sections, found " + JsonKind(settings));
            settings_ = std::move(settings);
        } else if (key == "include") {
            if (!it.value().is_array()) return fail(key, "expected a list of file paths, found " + JsonKind(it.value()));
            for (const Json& entry : it.value()) {
                if (!entry.is_string()) return fail(key, "expected a file path, found " + JsonKind(entry));
                const std::string included = AssetFiles::JsonPath(entry.get<std::string>());
                // Compares with every file known so far, read or still waiting, the scene
                // included. This rejects cycles as well as duplicates, so each file has one parent
                // and the recursion in Collect ends.
                for (const File& f : files_) {
                    if (f.path == included) return fail(key, "\"" + included + "\" is included twice");
                }
                // The size before the push is the index the new entry will get.
                files_[index].includes.push_back(files_.size());
                files_.push_back({included, {}, {}});
            }
        } else if (key == "objects") {
            std::vector<ObjectDesc> objects;
            if (!reader.ReadObjectList(it.value(), objects)) return error_ = reader.error(), false;
            // Objects of included files name their own file in later messages.
            if (!isScene) {
                for (ObjectDesc& o : objects) {
                    // An object spliced from a file of its own already carries that name and keeps
                    // it.
                    if (o.file.empty()) o.file = path;
                }
            }
            files_[index].objects = std::move(objects);
        } else {
            return fail(key, isScene ? "unknown key (a scene has settings, include and objects)"
                                     : "unknown key (an included file has include and objects)");
        }
    }
    return true;
}

// Depth first, unlike the reading order. If the scene includes A and B, and A includes C, the
// files are read as scene, A, B, C but the roots come out as scene, A, C, B.
void SceneFileReader::Collect(size_t index, std::vector<ObjectDesc>& out) {
    for (ObjectDesc& o : files_[index].objects) out.push_back(std::move(o));
    for (size_t inc : files_[index].includes) Collect(inc, out);
}

// Moves the settings and objects out of the reader, so it is meant to be called once. Before
// done() the roots stay empty.
SceneData SceneFileReader::Take() {
    SceneData data;
    data.name = sceneName_;
    data.file = files_.front().path;
    data.settings = std::move(settings_);
    if (done()) Collect(0, data.roots);
    return data;
}

bool SceneFileReader::Read(const std::string& sceneName, SceneData& out, std::string& error) {
    SceneFileReader reader(sceneName);
    while (!reader.done()) {
        if (!reader.Step()) {
            error = reader.error();
            return false;
        }
    }
    out = reader.Take();
    return true;
}

bool SceneFileReader::ReadTemplate(const std::string& path, Template& out, std::string& error) {
    const std::string file = AssetFiles::JsonPath(path);
    Json j;
    if (!AssetFiles::ReadJsonNamed(file, j, error)) return false;
    ObjectDescReader reader(file);
    ObjectDesc root;
    if (!reader.ReadObject(j, "", root)) {
        error = reader.error();
        return false;
    }
    // Cuts the five characters of ".json": "templates/Tree.json" gives "templates/Tree", whichever
    // form the caller passed.
    out.name = file.substr(0, file.size() - 5);
    out.file = file;
    out.root = std::move(root);
    return true;
}

}  // namespace tv
