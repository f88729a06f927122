#pragma once
// An animation controller: named booleans and triggers that game code sets, read by the
// procedural motions of the front end (a tool swing, a walk cycle, a fall on death).
#include <map>
#include <set>
#include <string>

#include "platform/core/Component.h"

namespace tv {

class Animator : public Component {
public:
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    // A trigger stays set until a motion consumes it.
    void SetTrigger(const std::string& name) { triggers_.insert(name); }
    void ResetTrigger(const std::string& name) { triggers_.erase(name); }
    bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) > 0; }
    // Reads and clears a trigger.
    bool ConsumeTrigger(const std::string& name) { return triggers_.erase(name) > 0; }

private:
    std::map<std::string, bool> bools_;
    std::set<std::string> triggers_;
};

}  // namespace tv
