#pragma once
// Where physics keeps its memory: every allocation Bullet makes, and the world's own collider and
// body states, come from a few large regions asked to lie on huge pages, in size classes, so that
// like objects (the scenery's collision objects, their proxies, their tree nodes, the states) lie
// together in the order they were made. Frames come 1/60 s apart and find the caches cold: a step
// over objects packed this way misses fewer cache lines and far fewer TLB entries than one over
// objects scattered across the general heap.
//
// Installed as Bullet's aligned allocator before main, so nothing Bullet frees came from
// elsewhere; a block that did (made before, or too large or too oddly aligned for the classes) is
// freed the way Bullet's own allocator would. Under AddressSanitizer it stays out of the way and
// everything is plain malloc, so the sanitizer sees every physics block on its own.
#include <cstddef>

namespace tv {

class PhysicsHeap {
public:
    // Memory for one of physics' own states (ColliderState, BodyState), kept apart from Bullet's
    // blocks of the same size.
    static void* AllocateState(size_t size);
    static void FreeState(void* block);

    // Bullet's aligned allocator.
    static void* Allocate(size_t size, int alignment);
    static void Free(void* block);

    // Two blocks side by side, for a static's broadphase proxy and its collision object, which
    // the narrow phase reads one after the other for every pair: the first of at most
    // kPairFirst bytes, the second of at most kPairSecond just after it. Each is freed on its
    // own with Free (btAlignedFree); their place is reused once both are back.
    static constexpr size_t kPairFirst = 128;
    static constexpr size_t kPairSecond = 384;
    struct Pair {
        void* first;
        void* second;
    };
    static Pair AllocatePair(size_t firstSize, size_t secondSize);

    // Whether physics memory comes from the heap's regions (false under the sanitizer).
    static bool Installed();

    struct Figures {
        // Blocks handed out from the regions and not freed yet.
        size_t liveBlocks = 0;
        // Bytes of address space the regions hold, and how many regions.
        size_t reservedBytes = 0;
        size_t regions = 0;
        // Times every block had come back and the regions were reused from their start.
        size_t resets = 0;
    };
    static Figures Read();
};

// Gives a type's `new` and `delete` the heap's state pools.
#define TV_PHYSICS_HEAP_STATE                                                          \
    static void* operator new(size_t size) { return ::tv::PhysicsHeap::AllocateState(size); } \
    static void operator delete(void* block) { ::tv::PhysicsHeap::FreeState(block); }

}  // namespace tv
