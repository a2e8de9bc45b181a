#pragma once

#include "stage/util/Log.h"

#include <string>
#include <vector>

namespace stage {

/// Collects the debug lines written while it lives, for tests that assert exact log texts. Installs
/// itself as the log sink and puts the previous sink back when destroyed. Captures nest; do not
/// destroy them out of order.
class LogCapture {
  public:
    LogCapture() : previous_(Log::sink()) {
        Log::setSink([this](std::string_view line) { lines_.emplace_back(line); });
    }
    ~LogCapture() { Log::setSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The lines so far, without newlines, oldest first.
    const std::vector<std::string>& lines() const { return lines_; }
    /// How many lines contain `text`.
    int count(std::string_view text) const {
        int n = 0;
        for (const auto& l : lines_)
            if (l.find(text) != std::string::npos)
                ++n;
        return n;
    }
    void clear() { lines_.clear(); }

  private:
    Log::Sink previous_;
    std::vector<std::string> lines_;
};

} // namespace stage
