#pragma once

#include <cstdint>
#include <string_view>

namespace stage {

/// Reads a number that is the whole of `text`, in decimal, in the C locale: no spaces, no leading
/// '+', nothing after it. False (and `out` unspecified) for an empty text, a text with anything else
/// in it, or a value out of the type's range. Shared by the stored settings, the property lists and
/// the command line, so that all of them agree on what a number is.
bool parseWholeNumber(std::string_view text, std::int32_t& out);
bool parseWholeNumber(std::string_view text, std::int64_t& out);
bool parseWholeNumber(std::string_view text, float& out);
bool parseWholeNumber(std::string_view text, double& out);

} // namespace stage
