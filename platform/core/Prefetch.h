#pragma once
// Asking the memory for what a loop will read a few steps ahead. Frames come far apart, so what
// a step or a draw walks is out of the caches each time; asked for together, the waits for it
// overlap instead of adding up. Only a hint: nothing is read or changed.
//
// Inlined by force: GCC drops a call to a helper that only prefetches, having found it to do
// nothing.
#include <cstddef>

namespace tv {

// Every cache line of the `bytes` from `at`.
[[gnu::always_inline]] inline void PrefetchBytes(const void* at, size_t bytes) {
    if (bytes == 0) return;
    const char* p = static_cast<const char*>(at);
    for (size_t i = 0; i < bytes; i += 64) __builtin_prefetch(p + i);
    __builtin_prefetch(p + bytes - 1);
}

// Every cache line of `value`.
template <class T>
[[gnu::always_inline]] inline void PrefetchAll(const T& value) {
    PrefetchBytes(&value, sizeof(T));
}

}  // namespace tv
