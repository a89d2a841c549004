#pragma once
// Integer arithmetic that stops at the limits of int instead of wrapping. Stored values can be anything
// a save file holds ("Money" 2147483647, a league of -5), so every sum on one goes through here.
#include <cstdint>
#include <limits>

namespace md {

/// a + b, held at INT_MAX / INT_MIN when the true sum lies beyond them.
constexpr int saturatingAdd(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

/// a - b, held at the limits in the same way.
constexpr int saturatingSub(int a, int b) {
    const std::int64_t difference = static_cast<std::int64_t>(a) - b;
    if (difference > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (difference < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(difference);
}

} // namespace md
