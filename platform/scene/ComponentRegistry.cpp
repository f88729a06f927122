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

// Counts registrations (from one), so ranks worked out before one are worked out again.
size_t& Registrations() {
    static size_t count = 1;
    return count;
}

int RankOf(const std::string& name, std::set<std::string>& visiting, bool& circle) {
    const ComponentType* t = ComponentRegistry::Find(name);
    if (!t || t->createdAfter.empty()) return 0;
    if (!visiting.insert(name).second) {
        Log::Warning("creation order of \"" + name + "\" goes round in a circle");
        circle = true;
        return 0;
    }
    int rank = 0;
    for (const std::string& before : t->createdAfter) rank = std::max(rank, RankOf(before, visiting, circle) + 1);
    visiting.erase(name);
    return rank;
}
}  // namespace

ComponentType& ComponentRegistry::Add(const std::string& name) {
    ComponentType& t = Types()[name];
    t.name = name;
    ++Registrations();
    return t;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : &it->second;
}

int ComponentRegistry::Rank(const std::string& name) {
    std::set<std::string> visiting;
    bool circle = false;
    return RankOf(name, visiting, circle);
}

int ComponentType::rank() const {
    // Worked out once; a type registered later may change it, so it is worked out again after
    // any registration. A circle is warned of at every build, as it is found.
    if (rankedAt_ == Registrations()) return rank_;
    std::set<std::string> visiting;
    bool circle = false;
    const int rank = RankOf(name, visiting, circle);
    if (!circle) {
        rank_ = rank;
        rankedAt_ = Registrations();
    }
    return rank;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, t] : Types()) out.push_back(name);
    return out;
}

}  // namespace tv
