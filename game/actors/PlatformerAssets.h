#pragma once

#include "game/core/AssetNames.h"

#include <array>
#include <string_view>

/// The content the moving platform names itself: the frame every platform is first made from.
/// (The platform frames proper are named by the level content and the builders.)
namespace platformerAssets {

inline constexpr std::string_view blankFrame = "blank.png";

inline constexpr std::array<AssetName, 1> names{{
    {"frame", blankFrame},
}};

} // namespace platformerAssets
