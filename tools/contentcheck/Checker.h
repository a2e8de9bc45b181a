#pragma once

#include "tools/contentcheck/Context.h"

#include <string>
#include <vector>

namespace contentcheck {

struct Options {
    std::vector<std::string> roots; ///< searched in order; the first root holding a path wins
    std::string registry;           ///< "KIND NAME" lines; empty: no registry
    std::string terms;              ///< the story plan holding the term table; empty: no term check
};

struct Result {
    std::vector<Finding> findings;
    int files = 0; ///< content files read
};

/// Runs every rule over the roots and the registry. Never throws on bad content: every problem is
/// a finding.
Result check(const Options& options);

} // namespace contentcheck
