/*
 * Finds the assets folder and reads JSON files from it. RootStorage holds the one root that
 * relative paths are joined to, and SetRoot replaces it for later reads. ReadJson turns the
 * parser's exceptions into a false result with an error text, and ReadJsonNamed wraps it to add
 * the file name where that text lacks it.
 */
#include "platform/scene/AssetFiles.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tv {

namespace {
std::string& RootStorage() {
    // Runs once, on first use, so a later change of the environment is not seen; a variable that
    // is set but empty counts as unset.
    static std::string root = [] {
        const char* env = std::getenv("THORNVALE_ASSETS");
        return std::string(env && *env ? env : TV_SOURCE_DIR "/assets");
    }();
    return root;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

const std::string& AssetFiles::Root() { return RootStorage(); }

// A root of "data//" becomes "data", so that FullPath's own slash is not doubled; a lone "/"
// stays.
void AssetFiles::SetRoot(std::string root) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    RootStorage() = std::move(root);
}

std::string AssetFiles::JsonPath(const std::string& path) { return EndsWith(path, ".json") ? path : path + ".json"; }

std::string AssetFiles::FullPath(const std::string& relativePath) { return Root() + "/" + relativePath; }

bool AssetFiles::ReadJson(const std::string& relativePath, nlohmann::json& out, std::string& error) {
    // Two dots in a row are refused anywhere, even within a name such as "a..b".
    if (relativePath.empty() || relativePath.find("..") != std::string::npos || relativePath[0] == '/') {
        error = "\"" + relativePath + "\" is not a path inside the assets folder";
        return false;
    }
    std::ifstream in(FullPath(relativePath), std::ios::binary);
    if (!in) {
        error = "cannot read \"" + relativePath + "\": no such file under " + Root();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        // If parsing throws, the assignment never happens and `out` keeps its former value.
        out = nlohmann::json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax: a number past the double range (1e400) is refused as out of range.
        // The library's text starts with its own tag; keep the part that says where.
        std::string what = e.what();
        const size_t at = what.find("] ");
        error = "bad JSON: " + (at == std::string::npos ? what : what.substr(at + 2));
        return false;
    }
    return true;
}

bool AssetFiles::ReadJsonNamed(const std::string& relativePath, nlohmann::json& out, std::string& error) {
    std::string err;
    if (ReadJson(relativePath, out, err)) return true;
    error = err.rfind("bad JSON", 0) == 0 ? relativePath + ": " + err : err;
    return false;
}

}  // namespace tv
