#pragma once
// The debug log: short lines for developers. Carries no behaviour; can be silenced.
#include <string>
#include <string_view>
#include <vector>

namespace md {

class Log {
public:
    /// Writes one line to standard error (unless silenced) and keeps it for inspection; from any thread.
    /// Line breaks in `text` (a library's message may carry them) are folded into spaces: every entry is
    /// one line.
    void info(std::string_view text);
    /// Silenced logs keep their lines but print nothing.
    void setSilenced(bool silenced) { this->silenced = silenced; }
    bool isSilenced() const { return silenced; }
    /// Every line written so far, oldest first (tests read these).
    const std::vector<std::string>& lines() const { return kept; }
    /// True when some line contains `text`.
    bool contains(std::string_view text) const;

    /// `text` as one line: trailing breaks dropped, each run of inner breaks folded into one space.
    static std::string oneLine(std::string_view text);

private:
    bool silenced = false;
    std::vector<std::string> kept;
};

} // namespace md
