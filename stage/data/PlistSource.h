#pragma once

#include "stage/data/PlistValue.h"

#include <functional>
#include <string>

namespace stage {

/// Receives one finished content-error line ("file: row 3: key \"type\": expected integer, found
/// string"). An empty reporter means the debug log.
using PlistReporter = std::function<void(const std::string& line)>;

/// What every row and list of one property list shares: the file name that starts each message,
/// where messages go, and the value tree itself. Held by shared pointer, so rows and lists stay
/// valid after the `PropertyList` they came from is gone.
struct PlistSource {
    std::string name;
    PlistReporter reporter;
    PlistValue root;
    /// Loading failed and was reported already; reads then stay quiet.
    bool failed = false;

    void report(const std::string& line) const;
};

} // namespace stage
