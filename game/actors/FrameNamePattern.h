#pragma once

#include <optional>
#include <string>
#include <string_view>

/// A sprite-frame name pattern from the animation tables ("stand%02d.png"): printf-style text with
/// exactly one integer conversion. The pattern comes from content, so it is checked before it is
/// applied: anything but one integer conversion (a "%s", two numbers, a stray "%") is refused
/// instead of being handed to printf. The conversion is "%d" or "%i", bare or zero-padded to at most
/// `kMaxWidth` digits ("%02d", "%03d"); other flags, wider widths and precisions are refused, since
/// "%999999999d" would build a gigabyte-long name for every frame.
class FrameNamePattern {
  public:
    static constexpr int kMaxWidth = 3;

    /// The pattern applied to `number`, or nothing when the pattern is not valid.
    static std::optional<std::string> apply(std::string_view pattern, int number);
    /// Whether the pattern holds exactly one integer conversion ("%%" counts as plain text).
    static bool isValid(std::string_view pattern);
};
