#pragma once
// An animation controller: named booleans and triggers that game code sets, read by the
// procedural motions of the front end (a tool swing, a walk cycle, a fall on death).
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/core/Component.h"

namespace tv {

class Animator : public Component {
public:
    void SetBool(const std::string& name, bool value) {
        auto [it, added] = bools_.try_emplace(name, value);
        if (!added && it->second == value) return;
        it->second = value;
        ++version_;
    }
    bool GetBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    // A trigger stays set until a motion consumes it.
    void SetTrigger(const std::string& name) {
        triggers_.insert(name);
        ++version_;
    }
    void ResetTrigger(const std::string& name) {
        if (triggers_.erase(name) > 0) ++version_;
    }
    bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) > 0; }
    // Reads and clears a trigger.
    bool ConsumeTrigger(const std::string& name) {
        if (triggers_.erase(name) == 0) return false;
        ++version_;
        return true;
    }
    // Changes whenever a parameter does, so a reader can tell cheaply that nothing did.
    uint64_t version() const { return version_; }

private:
    std::map<std::string, bool> bools_;
    std::set<std::string> triggers_;
    uint64_t version_ = 1;
};

}  // namespace tv
