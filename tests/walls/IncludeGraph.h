#pragma once
// The project's own includes between top-level code folders, read from the source files, and
// the two walls the tree keeps: the engine (platform/) includes no other folder, and no two
// folders reach each other.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace tvtest {

class IncludeGraph {
public:
    struct Include {
        std::string file;  // relative to the root, with its line: "platform/x/A.cpp:3"
        std::string header;
    };

    // Reads every .h and .cpp of the code folders under `root` (all top-level folders but
    // tests, benchmarks, build trees, data and docs).
    explicit IncludeGraph(const std::filesystem::path& root) {
        namespace fs = std::filesystem;
        static const std::set<std::string> kNotCode = {"tests", "bench", "assets", "docs", "scripts"};
        for (const auto& top : fs::directory_iterator(root)) {
            const std::string name = top.path().filename().string();
            if (!top.is_directory() || name.empty() || name[0] == '.' || kNotCode.count(name) ||
                name.rfind("build", 0) == 0) {
                continue;
            }
            folders_.insert(name);
        }
        static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"/]+)/([^"]+)\")");
        for (const std::string& folder : folders_) {
            for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
                const std::string ext = entry.path().extension().string();
                if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
                std::ifstream in(entry.path());
                std::string line;
                for (int n = 1; std::getline(in, line); ++n) {
                    std::smatch m;
                    if (!std::regex_search(line, m, kInclude)) continue;
                    const std::string to = m[1].str();
                    if (to == folder || !folders_.count(to)) continue;
                    const std::string file = fs::relative(entry.path(), root).generic_string();
                    edges_[folder][to].push_back({file + ":" + std::to_string(n), to + "/" + m[2].str()});
                }
            }
        }
    }

    const std::set<std::string>& folders() const { return folders_; }

    // Every include of another folder's header from `folder`.
    std::vector<Include> IncludesFrom(const std::string& folder) const {
        std::vector<Include> out;
        auto it = edges_.find(folder);
        if (it == edges_.end()) return out;
        for (const auto& [to, list] : it->second) out.insert(out.end(), list.begin(), list.end());
        return out;
    }

    // Leaves the includes from one folder to another out of the loop search (known debts).
    void Ignore(const std::string& from, const std::string& to) {
        auto it = edges_.find(from);
        if (it != edges_.end()) it->second.erase(to);
    }

    // A loop of folders each including the next ("game -> ui -> game"), or empty when the
    // folder arrows all run one way. The message names one include of each step.
    std::string FindCycle() const {
        std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
        std::vector<std::string> path;
        std::string found;
        for (const std::string& f : folders_) {
            if (found.empty() && state[f] == 0) Visit(f, state, path, found);
        }
        return found;
    }

private:
    void Visit(const std::string& f, std::map<std::string, int>& state, std::vector<std::string>& path,
               std::string& found) const {
        state[f] = 1;
        path.push_back(f);
        auto it = edges_.find(f);
        if (it != edges_.end()) {
            for (const auto& [to, list] : it->second) {
                if (!found.empty()) break;
                if (state[to] == 1) {
                    // The loop runs from `to`'s place on the path back round to `to`.
                    size_t i = 0;
                    while (path[i] != to) ++i;
                    for (; i < path.size(); ++i) {
                        const std::string& from = path[i];
                        const std::string& next = i + 1 < path.size() ? path[i + 1] : to;
                        const Include& one = edges_.at(from).at(next).front();
                        found += from + " -> " + next + " (" + one.file + " includes " + one.header + ")\n";
                    }
                } else if (state[to] == 0) {
                    Visit(to, state, path, found);
                }
            }
        }
        path.pop_back();
        state[f] = 2;
    }

    std::set<std::string> folders_;
    std::map<std::string, std::map<std::string, std::vector<Include>>> edges_;
};

}  // namespace tvtest
