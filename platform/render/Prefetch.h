#pragma once
// Asking the memory for what a loop will read a few steps ahead. Frames come far apart, so what
// a frame's drawing walks (the readings of moving renderers, the objects that moved, the UI's
// objects and components) is out of the caches each time; asked for together, the waits for
// them overlap instead of adding up. Only a hint: nothing is read or changed.
#include <cstddef>

#include "platform/core/SceneObject.h"

namespace tv {

// Every cache line of `value`.
template <class T>
inline void PrefetchAll(const T& value) {
    const char* at = reinterpret_cast<const char*>(&value);
    for (size_t offset = 0; offset < sizeof(T); offset += 64) __builtin_prefetch(at + offset);
    __builtin_prefetch(at + sizeof(T) - 1);
}

// What a walk down the tree reads of an object: its flags and its lists of components and
// children (the whole object: the switches lie among its private members).
inline void PrefetchWalked(const SceneObject& object) { PrefetchAll(object); }

// The components of an object, before their types are looked at.
inline void PrefetchComponents(const SceneObject& object) {
    for (const auto& c : object.components()) __builtin_prefetch(c.get());
}

}  // namespace tv
