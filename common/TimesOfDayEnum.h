#pragma once
// The two times of day the world knows.
#include <cstdint>

namespace Thornvale {

enum class TimesOfDayEnum : int32_t { Day = 0, Night = 1 };

}  // namespace Thornvale
