#pragma once
// An animation controller: named booleans and triggers that game code sets, read by the
// procedural motions of the front end (a tool swing, a walk cycle, a fall on death).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace tv {

class Animator : public Component {
public:
    void SetBool(const std::string& name, bool value) {
        auto [it, added] = bools_.try_emplace(name, value);
        if (!added && it->second == value) return;
        it->second = value;
        Changed();
    }
    bool GetBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    // A trigger stays set until a motion consumes it.
    void SetTrigger(const std::string& name) {
        triggers_.insert(name);
        Changed();
    }
    void ResetTrigger(const std::string& name) {
        if (triggers_.erase(name) > 0) Changed();
    }
    bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) > 0; }
    // Reads and clears a trigger.
    bool ConsumeTrigger(const std::string& name) {
        if (triggers_.erase(name) == 0) return false;
        Changed();
        return true;
    }
    // Changes whenever a parameter does, so a reader can tell cheaply that nothing did.
    uint64_t version() const { return version_; }
    // Wakes an idle reader (Component::Idle) at the next change of a parameter.
    void WakeOnChange(Component& reader);

private:
    void Changed() {
        ++version_;
        if (!sleepers_.empty()) WakeSleepers();
    }
    void WakeSleepers();

    std::vector<Ref<Component>> sleepers_;
    std::map<std::string, bool> bools_;
    std::set<std::string> triggers_;
    uint64_t version_ = 1;
};

}  // namespace tv
