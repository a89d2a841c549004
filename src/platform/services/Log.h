#pragma once
// The debug log: short lines for developers. Carries no behaviour; can be silenced.
#include <string>
#include <string_view>
#include <vector>

namespace md {

class Log {
public:
    /// Writes one line to standard error (unless silenced) and keeps it for inspection; from any thread.
    void info(std::string_view line);
    /// Silenced logs keep their lines but print nothing.
    void setSilenced(bool silenced) { this->silenced = silenced; }
    bool isSilenced() const { return silenced; }
    /// Every line written so far, oldest first (tests read these).
    const std::vector<std::string>& lines() const { return kept; }
    /// True when some line contains `text`.
    bool contains(std::string_view text) const;

private:
    bool silenced = false;
    std::vector<std::string> kept;
};

} // namespace md
