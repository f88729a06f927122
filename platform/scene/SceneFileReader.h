#pragma once
// Reads a scene file (scenes/<name>.json) and the files it includes, one file per Step so a
// background load can spread the reading over frames. Also reads template files.
//
// A scene file:   {"settings": {...}, "include": ["scenes/parts/hud.json"], "objects": [...]}
// An included file: {"include": [...], "objects": [...]}; its objects join the scene's roots
// after the including file's own, in the order the includes are listed.
// A template file: one object {"name": ..., "components": [...], "children": [...]}.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/Template.h"

namespace tv {

struct SceneData {
    std::string name;
    // The scene file, relative to the assets folder, for messages.
    std::string file;
    nlohmann::json settings = nlohmann::json::object();
    std::vector<ObjectDesc> roots;
};

class SceneFileReader {
public:
    explicit SceneFileReader(std::string sceneName);

    // Reads the next file; false once an error has stopped the reading.
    bool Step();
    bool done() const { return error_.empty() && next_ >= files_.size(); }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // Files read so far, and files known to be read in all (grows as includes are found).
    int filesRead() const { return static_cast<int>(next_); }
    int filesKnown() const { return static_cast<int>(files_.size()); }
    // The whole scene, once done.
    SceneData Take();

    // The path of a scene's file: "game" -> "scenes/game.json".
    static std::string SceneFile(const std::string& sceneName);
    // Reads a whole scene at once.
    static bool Read(const std::string& sceneName, SceneData& out, std::string& error);
    // Reads a template file ("templates/Tree" or "templates/Tree.json").
    static bool ReadTemplate(const std::string& path, Template& out, std::string& error);

private:
    struct File {
        std::string path;
        std::vector<ObjectDesc> objects;
        std::vector<size_t> includes;
    };
    bool ReadFile(size_t index);
    void Collect(size_t index, std::vector<ObjectDesc>& out);

    std::string sceneName_;
    std::vector<File> files_;
    size_t next_ = 0;
    nlohmann::json settings_ = nlohmann::json::object();
    std::string error_;
};

}  // namespace tv
