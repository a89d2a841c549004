#pragma once
// The small pieces of JSON the game writes (--events lines, analytics batches) and reads back (reports):
// flat objects of strings, numbers and booleans, one per line.
#include <map>
#include <string>

namespace md {

/// A JSON string literal for `text` (quotes and escapes).
std::string jsonString(const std::string& text);
/// `value` written with exactly `decimals` decimals ("12.7667" for 4).
std::string fixedDecimals(double value, int decimals);

/// The members of one flat JSON object (`{"a":1,"b":"x"}`): strings unescaped, numbers, true, false and
/// null as written. False when `line` is not such an object (nested values are refused).
bool parseFlatJson(const std::string& line, std::map<std::string, std::string>& members);

} // namespace md
