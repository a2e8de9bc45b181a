/*
 * Passes a finished message line to the reporter, or logs it when none is set.
 */
#include "stage/data/PlistSource.h"

#include "stage/util/Log.h"

namespace stage {

void PlistSource::report(const std::string& line) const {
    if (reporter)
        reporter(line);
    else
        logError(line);
}

} // namespace stage
