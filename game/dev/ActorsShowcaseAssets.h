#pragma once

#include "game/core/AssetNames.h"

#include <array>
#include <string_view>

/// The content the actors showcase names itself: the ledges the heroes and characters stand on and
/// one platform frame for each moving kind (1 to 6), taken across the four levels. (The heroes,
/// characters and talks name theirs in their own tables.)
namespace showcaseAssets {

inline constexpr std::string_view ledgeFrame = "greyShort.png";
/// The platform of kind k is `platformFrames[k - 1]`.
inline constexpr std::array<std::string_view, 6> platformFrames{
    "valleyNormal.png", "cavernShort.png",  "canyonNormal.png",
    "summitShort.png",  "cavernNormal.png", "valleyShort.png",
};

inline constexpr std::array<AssetName, 7> names{{
    {"frame", ledgeFrame},
    {"frame", platformFrames[0]},
    {"frame", platformFrames[1]},
    {"frame", platformFrames[2]},
    {"frame", platformFrames[3]},
    {"frame", platformFrames[4]},
    {"frame", platformFrames[5]},
}};

} // namespace showcaseAssets
