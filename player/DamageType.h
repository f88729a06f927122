#pragma once
// The kind of a hit: what dealt it decides what it can harvest or hurt.
#include <cstdint>

namespace Thornvale {

enum class DamageType : int32_t { Axe = 0, PickAxe = 1, Sword = 2, Mob = 3, Hand = 4 };

}  // namespace Thornvale
