#pragma once

// What the fuzz targets share: a scratch asset root of their own, quiet logging, and the input as
// text. Loaders read through the asset search path, so a target writes its input as a file there and
// loads it the way the game does.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

/// A folder for this process only, made on first use and removed at exit; it is the only root of
/// the shared asset search path. Log lines are dropped (a loader that logs and goes on is the
/// behaviour wanted here, and printing them would slow every run).
const std::string& scratchRoot();

/// Writes `bytes` at `path` below the scratch root (folders made as needed).
void writeAsset(const std::string& path, std::string_view bytes);

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
