#pragma once
// Where the data files live and how they are read. Paths in scene data are relative to the
// assets folder ("templates/Tree", "data/items.json"); the folder is the source tree's assets/
// unless THORNVALE_ASSETS or SetRoot says otherwise.
#include <string>

#include <nlohmann/json.hpp>

namespace tv {

class AssetFiles {
public:
    static const std::string& Root();
    static void SetRoot(std::string root);

    // "templates/Tree" -> "templates/Tree.json"; a path that already ends in .json is kept.
    static std::string JsonPath(const std::string& path);
    // The full path of a file under the assets folder.
    static std::string FullPath(const std::string& relativePath);

    // Reads and parses a JSON file (comments allowed). On failure returns false with `error`
    // saying what went wrong ("no such file", or the parser's line and column).
    static bool ReadJson(const std::string& relativePath, nlohmann::json& out, std::string& error);
    // The same, but a parse error names the file first ("scenes/bad.json: bad JSON: ..."), as
    // the other messages of ReadJson already do.
    static bool ReadJsonNamed(const std::string& relativePath, nlohmann::json& out, std::string& error);
};

}  // namespace tv
