#include "platform/scene/ComponentRegistry.h"

#include <algorithm>
#include <set>

#include "platform/core/Log.h"

namespace tv {

namespace {
std::map<std::string, ComponentType>& Types() {
    static std::map<std::string, ComponentType> types;
    return types;
}

int RankOf(const std::string& name, std::set<std::string>& visiting) {
    const ComponentType* t = ComponentRegistry::Find(name);
    if (!t || t->createdAfter.empty()) return 0;
    if (!visiting.insert(name).second) {
        Log::Warning("creation order of \"" + name + "\" goes round in a circle");
        return 0;
    }
    int rank = 0;
    for (const std::string& before : t->createdAfter) rank = std::max(rank, RankOf(before, visiting) + 1);
    visiting.erase(name);
    return rank;
}
}  // namespace

ComponentType& ComponentRegistry::Add(const std::string& name) {
    ComponentType& t = Types()[name];
    t.name = name;
    return t;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : &it->second;
}

int ComponentRegistry::Rank(const std::string& name) {
    std::set<std::string> visiting;
    return RankOf(name, visiting);
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, t] : Types()) out.push_back(name);
    return out;
}

}  // namespace tv
