#include "platform/physics/PhysicsHeap.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include <LinearMath/btAlignedAllocator.h>

namespace tv {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A region is address space reserved at once and filled from its start in runs; each run holds
// blocks of one size class of one pool, or begins a large block of whole runs. Huge pages are
// 2 MB, so regions are aligned to that and asked to lie on them.
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kRegion = size_t(32) << 20;
constexpr size_t kRun = size_t(64) << 10;
constexpr size_t kRunsPerRegion = kRegion / kRun;
constexpr int kMaxRegions = 256;
// Every block is aligned to this; Bullet asks for 16 and its states are no stricter.
constexpr size_t kAlign = 16;

// Size classes: 16 to 256 bytes in steps of 16, then four a doubling up to a run; past a run,
// whole runs, a power of two of them, up to half a region. Larger blocks are plain malloc.
constexpr int kSmallClasses = 16;
constexpr int kStepClasses = 4 * 8;
constexpr int kRunClasses = kSmallClasses + kStepClasses;
constexpr int kLargeClasses = 9;
constexpr int kClasses = kRunClasses + kLargeClasses;
constexpr size_t kLargest = kRun << (kLargeClasses - 1);
// Bullet's blocks and the world's states.
constexpr int kPools = 2;

int ClassOf(size_t size) {
    if (size <= 256) return size == 0 ? 0 : static_cast<int>((size - 1) / 16);
    if (size <= kRun) {
        const int top = 63 - __builtin_clzll(size - 1);  // 2^top < size <= 2^(top+1)
        const size_t quarter = size_t(1) << (top - 2);
        const int step = static_cast<int>((size - 1 - (size_t(1) << top)) / quarter);  // 0..3
        return kSmallClasses + (top - 8) * 4 + step;
    }
    const size_t runs = (size + kRun - 1) / kRun;
    return kRunClasses + (64 - __builtin_clzll(runs - 1));
}

size_t SizeOf(int cls) {
    if (cls < kSmallClasses) return size_t(cls + 1) * 16;
    if (cls < kRunClasses) {
        const int top = 8 + (cls - kSmallClasses) / 4;
        const int step = (cls - kSmallClasses) % 4;
        return (size_t(1) << top) + size_t(step + 1) * (size_t(1) << (top - 2));
    }
    return kRun << (cls - kRunClasses);
}

struct FreeBlock {
    FreeBlock* next;
};

struct Region {
    char* base = nullptr;
    size_t usedRuns = 0;
    // Per run: 0 unused, else 1 + pool * kClasses + class of the blocks that begin in it.
    uint8_t runClass[kRunsPerRegion] = {};
};

// Runs of pairs: slots of kPairSlot bytes, the first slot of each run holding a byte per slot
// saying which of its two halves are in use.
constexpr uint8_t kPairRun = 255;
constexpr size_t kPairSlot = PhysicsHeap::kPairFirst + PhysicsHeap::kPairSecond;
constexpr size_t kPairsPerRun = kRun / kPairSlot;
static_assert(kPairsPerRun <= kPairSlot, "a run's slot states fit in its first slot");
static_assert(kPairSlot % 64 == 0, "both halves begin on a cache line");
constexpr uint8_t kFirstUsed = 1;
constexpr uint8_t kSecondUsed = 2;

struct ClassState {
    FreeBlock* free = nullptr;
    // Where the next fresh block of this class is carved, and where its run ends.
    char* cursor = nullptr;
    char* end = nullptr;
};

struct Heap {
    std::atomic_flag lock = ATOMIC_FLAG_INIT;
    bool installed = false;
    Region regions[kMaxRegions];
    int regionCount = 0;
    // The region runs are taken from.
    int current = 0;
    ClassState classes[kPools][kClasses];
    // Pair slots: those with both halves back, and where fresh ones are carved.
    ClassState pairs;
    size_t live = 0;
    size_t resets = 0;
};

Heap& TheHeap() {
    static Heap* heap = new Heap();
    return *heap;
}

// Only the main thread steps and queries physics; the lock is for anything that one day does
// not, and costs an uncontended atomic exchange.
struct Locked {
    explicit Locked(Heap& h) : heap(h) {
        while (heap.lock.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    ~Locked() { heap.lock.clear(std::memory_order_release); }
    Heap& heap;
};

// Blocks from outside the regions, laid out as Bullet's own allocator lays them: the pointer
// malloc gave just before the aligned block.
void* ForeignAllocate(size_t size, size_t alignment) {
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    char* real = static_cast<char*>(std::malloc(size + sizeof(void*) + alignment - 1));
    if (!real) return nullptr;
    auto at = reinterpret_cast<uintptr_t>(real + sizeof(void*));
    at = (at + alignment - 1) & ~(uintptr_t(alignment) - 1);
    void* block = reinterpret_cast<void*>(at);
    static_cast<void**>(block)[-1] = real;
    return block;
}

void ForeignFree(void* block) { std::free(static_cast<void**>(block)[-1]); }

bool NewRegion(Heap& h) {
    if (h.regionCount == kMaxRegions) return false;
    void* raw = mmap(nullptr, kRegion + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                     -1, 0);
    if (raw == MAP_FAILED) return false;
    // Trim to a 2 MB boundary at both ends.
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t(kHugePage) - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t tail = aligned + kRegion;
    const uintptr_t mapEnd = start + kRegion + kHugePage;
    if (mapEnd > tail) munmap(reinterpret_cast<void*>(tail), mapEnd - tail);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), kRegion, MADV_HUGEPAGE);
#endif
    Region& r = h.regions[h.regionCount];
    r.base = reinterpret_cast<char*>(aligned);
    r.usedRuns = 0;
    std::memset(r.runClass, 0, sizeof(r.runClass));
    h.current = h.regionCount++;
    return true;
}

// `count` whole runs, marked as holding `tag`; null when no region has room.
char* TakeRuns(Heap& h, size_t count, uint8_t tag) {
    for (int tries = 0; tries < 2; ++tries) {
        for (int i = h.current; i < h.regionCount; ++i) {
            Region& r = h.regions[i];
            if (r.usedRuns + count > kRunsPerRegion) continue;
            char* runs = r.base + r.usedRuns * kRun;
            r.runClass[r.usedRuns] = tag;
            for (size_t k = 1; k < count; ++k) r.runClass[r.usedRuns + k] = 0;
            r.usedRuns += count;
            h.current = i;
            return runs;
        }
        if (!NewRegion(h)) return nullptr;
    }
    return nullptr;
}

void* Take(Heap& h, int pool, size_t size) {
    const int cls = ClassOf(size);
    ClassState& c = h.classes[pool][cls];
    void* block = nullptr;
    if (c.free) {
        block = c.free;
        c.free = c.free->next;
    } else {
        const size_t bytes = SizeOf(cls);
        const auto tag = static_cast<uint8_t>(1 + pool * kClasses + cls);
        if (cls >= kRunClasses) {
            block = TakeRuns(h, bytes / kRun, tag);
        } else {
            if (c.cursor == nullptr || c.cursor + bytes > c.end) {
                char* run = TakeRuns(h, 1, tag);
                if (!run) return nullptr;
                c.cursor = run;
                c.end = run + kRun;
            }
            block = c.cursor;
            c.cursor += bytes;
        }
    }
    if (block) ++h.live;
    return block;
}

// The region holding `block`, or null for a foreign block.
Region* RegionOf(Heap& h, const void* block) {
    const char* p = static_cast<const char*>(block);
    for (int i = 0; i < h.regionCount; ++i) {
        Region& r = h.regions[i];
        if (p >= r.base && p < r.base + kRegion) return &r;
    }
    return nullptr;
}

// Every block came back: the regions are filled again from their start, so the next world's
// objects lie in the order it makes them, not in the order the last one freed its own.
void Reset(Heap& h) {
    for (auto& pool : h.classes) {
        for (ClassState& c : pool) c = ClassState{};
    }
    h.pairs = ClassState{};
    for (int i = 0; i < h.regionCount; ++i) {
        Region& r = h.regions[i];
        std::memset(r.runClass, 0, r.usedRuns);
        r.usedRuns = 0;
    }
    h.current = 0;
    ++h.resets;
}

// A free pair slot: both halves in use from now on.
char* TakePairSlot(Heap& h) {
    ClassState& c = h.pairs;
    char* slot = nullptr;
    if (c.free) {
        slot = reinterpret_cast<char*>(c.free);
        c.free = c.free->next;
    } else {
        if (c.cursor == nullptr || c.cursor + kPairSlot > c.end) {
            char* run = TakeRuns(h, 1, kPairRun);
            if (!run) return nullptr;
            std::memset(run, 0, kPairSlot);
            c.cursor = run + kPairSlot;
            c.end = run + kPairsPerRun * kPairSlot;
        }
        slot = c.cursor;
        c.cursor += kPairSlot;
    }
    char* run = slot - (reinterpret_cast<uintptr_t>(slot) % kRun);
    run[(slot - run) / kPairSlot] = kFirstUsed | kSecondUsed;
    h.live += 2;
    return slot;
}

void GivePairHalf(Heap& h, char* run, char* block) {
    const size_t at = static_cast<size_t>(block - run);
    const size_t index = at / kPairSlot;
    const size_t offset = at % kPairSlot;
    uint8_t& used = reinterpret_cast<uint8_t*>(run)[index];
    const uint8_t half = offset == 0 ? kFirstUsed : offset == PhysicsHeap::kPairFirst ? kSecondUsed : 0;
    // Only the two halves of a slot in use were ever handed out.
    if (index == 0 || !(used & half)) std::abort();
    used &= static_cast<uint8_t>(~half);
    if (used == 0) {
        auto* freed = reinterpret_cast<FreeBlock*>(run + index * kPairSlot);
        freed->next = h.pairs.free;
        h.pairs.free = freed;
    }
    if (--h.live == 0) Reset(h);
}

// Returns false for a block the regions never gave.
bool Give(Heap& h, void* block) {
    Region* r = RegionOf(h, block);
    if (!r) return false;
    // The run the block begins in; a block of a run class never spans runs.
    const size_t run = static_cast<size_t>(static_cast<char*>(block) - r->base) / kRun;
    if (r->runClass[run] == kPairRun) {
        GivePairHalf(h, r->base + run * kRun, static_cast<char*>(block));
        return true;
    }
    const int tag = r->runClass[run] - 1;
    // Every run of a run class is marked, and a large block begins a marked run: anything else
    // was never handed out (freed twice across a reset, or inside a large block).
    if (tag < 0) std::abort();
    ClassState& c = h.classes[tag / kClasses][tag % kClasses];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = c.free;
    c.free = freed;
    if (--h.live == 0) Reset(h);
    return true;
}

void* BulletAllocate(size_t size, int alignment) { return PhysicsHeap::Allocate(size, alignment); }
void BulletFree(void* block) { PhysicsHeap::Free(block); }

// Before main, so every Bullet object comes from the heap.
__attribute__((constructor(101))) void Install() {
    if (kSanitized) return;
    TheHeap().installed = true;
    btAlignedAllocSetCustomAligned(BulletAllocate, BulletFree);
}

}  // namespace

void* PhysicsHeap::Allocate(size_t size, int alignment) {
    Heap& h = TheHeap();
    if (h.installed && size <= kLargest && static_cast<size_t>(alignment) <= kAlign) {
        Locked locked(h);
        if (void* block = Take(h, 0, size)) return block;
    }
    return ForeignAllocate(size, static_cast<size_t>(alignment));
}

void PhysicsHeap::Free(void* block) {
    if (!block) return;
    Heap& h = TheHeap();
    if (h.installed) {
        Locked locked(h);
        if (Give(h, block)) return;
    }
    ForeignFree(block);
}

PhysicsHeap::Pair PhysicsHeap::AllocatePair(size_t firstSize, size_t secondSize) {
    Heap& h = TheHeap();
    if (h.installed && firstSize <= kPairFirst && secondSize <= kPairSecond) {
        Locked locked(h);
        if (char* slot = TakePairSlot(h)) return {slot, slot + kPairFirst};
    }
    // Apart, as Bullet's own allocator (or this heap's classes) gives them.
    return {btAlignedAlloc(firstSize, 16), btAlignedAlloc(secondSize, 16)};
}

void* PhysicsHeap::AllocateState(size_t size) {
    Heap& h = TheHeap();
    if (h.installed && size <= kLargest) {
        Locked locked(h);
        if (void* block = Take(h, 1, size)) return block;
    }
    if (!h.installed) return ::operator new(size);
    void* block = ForeignAllocate(size, kAlign);
    if (!block) throw std::bad_alloc();
    return block;
}

void PhysicsHeap::FreeState(void* block) {
    if (!TheHeap().installed) {
        ::operator delete(block);
        return;
    }
    Free(block);
}

bool PhysicsHeap::Installed() { return TheHeap().installed; }

PhysicsHeap::Figures PhysicsHeap::Read() {
    Heap& h = TheHeap();
    Locked locked(h);
    Figures f;
    f.liveBlocks = h.live;
    f.regions = static_cast<size_t>(h.regionCount);
    f.reservedBytes = f.regions * kRegion;
    f.resets = h.resets;
    return f;
}

}  // namespace tv
