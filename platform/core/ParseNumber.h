#pragma once
// A whole text read as one number, or false: nothing before or after it, within the type's
// range, and for floats finite ("inf" and "nan" are refused). Whole numbers may be read in
// another base (16 for masks written after "0x").
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace tv {

template <class T>
bool ParseNumber(std::string_view text, T& out, int base = 10) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    T value{};
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>) {
        r = std::from_chars(text.data(), end, value);
        if (r.ec == std::errc() && !std::isfinite(value)) return false;
    } else {
        r = std::from_chars(text.data(), end, value, base);
    }
    if (r.ec != std::errc() || r.ptr != end) return false;
    out = value;
    return true;
}

}  // namespace tv
