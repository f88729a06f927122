#pragma once
// What a frame's drawing asks of the memory ahead of its walks: the objects that moved and the
// UI's objects and components (see platform/core/Prefetch.h).
#include "platform/core/Prefetch.h"
#include "platform/core/SceneObject.h"

namespace tv {

// What a walk down the tree reads of an object: its flags and its lists of components and
// children (the whole object: the switches lie among its private members).
inline void PrefetchWalked(const SceneObject& object) { PrefetchAll(object); }

// The components of an object, before their types are looked at.
inline void PrefetchComponents(const SceneObject& object) {
    for (const auto& c : object.components()) __builtin_prefetch(c.get());
}

}  // namespace tv
