#pragma once

namespace stage {

/// Where lines sit across the label's box.
enum class TextHAlignment { Left, Center, Right };

/// Where the block of lines sits up and down the label's box.
enum class TextVAlignment { Top, Center, Bottom };

} // namespace stage
