#pragma once
// Reading numbers from text written by people (command lines, input scripts) without exceptions: the
// whole text must be the number, nothing before or after it, and it must fit.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace md {

/// A whole decimal number ("12", "-3") that fits in `T`; false for "", " 1", "4x", "1.0" or one too big.
template <class T>
bool parseWhole(std::string_view text, T& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1); // "+5" reads as 5, as people write it
    if (text.empty()) return false;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc{} || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

/// A finite decimal number ("0.5", "-2", "1e3"); false for "", "nan", "inf", " 1", "1.5s" or one that
/// overflows a double.
inline bool parseFinite(std::string_view text, double& out) {
    if (text.empty()) return false;
    const char first = text.front();
    // Only what a person writes as a number: no leading blanks, no hex, no "nan"/"inf" words.
    if (!(first == '-' || first == '+' || first == '.' || (first >= '0' && first <= '9'))) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    const std::string copy(text); // strtod wants a terminated string
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

} // namespace md
