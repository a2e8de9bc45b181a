#pragma once

#include <string>

namespace stage {

/// Writes one diagnostic line of the engine core ("[stage] what: where"). Used for bad arguments that
/// the core refuses and carries on from.
void coreLog(const std::string& line);

} // namespace stage
