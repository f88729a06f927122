#pragma once
// RegisteredInstance<T>: the one process-wide instance of a manager component, reached through
// T::Instance(). The component calls RegisterInstance() from its OnCreate. The instance is held
// as a Ref, so a manager whose object went with an earlier scene counts as none and the next
// scene's manager registers fresh.
#include "platform/core/Ref.h"

namespace tv {

enum class InstancePolicy {
    // The first live one stays; later ones are not registered.
    KeepFirst,
    // Every new one replaces the registered one.
    ReplaceAlways,
};

template <class T, InstancePolicy Policy = InstancePolicy::KeepFirst>
class RegisteredInstance {
public:
    // The registered instance, or nullptr.
    static T* Instance() { return instance_.Get(); }
    // Forgets the registered instance (tests that keep a scene across cases).
    static void ResetInstance() { instance_.Reset(); }

protected:
    // Registers this object by the policy; true when it is now the registered one.
    bool RegisterInstance() {
        T* self = static_cast<T*>(this);
        if (Policy == InstancePolicy::ReplaceAlways || !instance_) instance_ = Ref<T>(self);
        return instance_.Get() == self;
    }

private:
    static inline Ref<T> instance_;
};

}  // namespace tv
