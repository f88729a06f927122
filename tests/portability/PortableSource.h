#pragma once
// What keeps the code buildable for a phone: outside platform/sdl no file may use the GL API
// (least of all the desktop-only parts a phone's GL ES lacks) or reach for files outside the
// data directory and the assets (absolute paths, the home directory, environment-chosen
// paths, the temporary or working directory). The front end, platform/sdl, is the one place
// that knows the machine. Two files choose the roots and are named here with the reason.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace portable {

struct Finding {
    std::string file;
    int line = 0;
    std::string rule;
    std::string text;
};

struct Rule {
    const char* name;
    std::regex pattern;
    // Files (relative to the root) where the rule does not apply, each for a stated reason.
    std::vector<std::string> allowedIn;
};

inline const std::vector<Rule>& Rules() {
    static const std::vector<Rule> rules = {
        {"GL header", std::regex(R"(#\s*include\s*[<"](GL|GLES\d?|EGL|KHR)/)"), {}},
        {"GL call", std::regex(R"(\bgl[A-Z][A-Za-z0-9]*\s*\()"), {}},
        {"GL desktop constant", std::regex(R"(\bGL_(QUADS|POLYGON|FILL|LINE|CLAMP|BGRA|DOUBLE)\b)"), {}},
        {"absolute path", std::regex(R"("(/(tmp|home|usr|etc|var|opt|root|proc|dev|mnt|Users|sdcard)\b|~/|[A-Za-z]:\\))"), {}},
        {"temporary or working directory", std::regex(R"(\b(temp_directory_path|current_path|getcwd|tmpnam|mkstemp)\s*\()"), {}},
        // The data directory and the assets folder are chosen from the environment in exactly
        // these two files; on a phone the front end hands both over instead.
        {"environment path", std::regex(R"(\b(std::)?(getenv|secure_getenv)\s*\()"),
         {"platform/store/DataDir.cpp", "platform/scene/AssetFiles.cpp"}},
    };
    return rules;
}

// A line with its // comment cut off (a // inside a string literal stays).
inline std::string WithoutComment(const std::string& line) {
    bool inString = false;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == '\\' && inString) {
            ++i;
            continue;
        }
        if (line[i] == '"') inString = !inString;
        if (!inString && line[i] == '/' && line[i + 1] == '/') return line.substr(0, i);
    }
    return line;
}

// Every finding in the C++ sources under `root`, front end left out.
inline std::vector<Finding> Scan(const std::filesystem::path& root) {
    std::vector<Finding> out;
    static const char* kFolders[] = {"app", "common", "game", "world", "player", "creatures", "crafting", "ui", "platform"};
    for (const char* folder : kFolders) {
        const std::filesystem::path dir = root / folder;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
            if (rel.rfind("platform/sdl/", 0) == 0) continue;
            std::ifstream in(entry.path());
            std::string line;
            bool inBlockComment = false;
            for (int n = 1; std::getline(in, line); ++n) {
                if (inBlockComment) {
                    const size_t end = line.find("*/");
                    if (end == std::string::npos) continue;
                    line = line.substr(end + 2);
                    inBlockComment = false;
                }
                if (const size_t start = line.find("/*"); start != std::string::npos && line.find("*/", start) == std::string::npos &&
                                                          WithoutComment(line).size() > start) {
                    inBlockComment = true;
                    line = line.substr(0, start);
                }
                const std::string code = WithoutComment(line);
                for (const Rule& r : Rules()) {
                    bool allowed = false;
                    for (const std::string& a : r.allowedIn) allowed = allowed || a == rel;
                    if (!allowed && std::regex_search(code, r.pattern)) out.push_back({rel, n, r.name, line});
                }
            }
        }
    }
    return out;
}

inline std::string Describe(const std::vector<Finding>& findings) {
    std::ostringstream s;
    for (const Finding& f : findings) s << f.file << ":" << f.line << ": " << f.rule << ": " << f.text << "\n";
    return s.str();
}

}  // namespace portable
