#pragma once

#include <string_view>

namespace stage {
class Animation;
} // namespace stage

/// Where an effect's frames come from: frames of the loaded sheets, or image files of their own.
enum class FrameSource { Sheet, Images };

/// The frames of `pattern` (one integer conversion) for first .. last, 0.2 s each, in a new
/// autoreleased animation; a frame that cannot be found is logged with `who` and left out, so the
/// effect plays what there is.
stage::Animation* effectFrames(std::string_view pattern, int first, int last, FrameSource source,
                               std::string_view who);
