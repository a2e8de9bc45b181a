#pragma once

#include "game/core/AssetNames.h"

#include <array>
#include <string_view>

/// The content the level selection names: its backdrop, the back button, the three images of each
/// level button (normal, pressed, disabled; levels 1 and 2 share the locked one) and the two stars.
namespace levelAssets {

inline constexpr std::string_view backgroundFrame = "background.png";
inline constexpr std::string_view backFrame = "back01.png";
inline constexpr std::string_view backPressedFrame = "back02.png";

/// Button images of level n at index n - 1.
inline constexpr std::array<std::string_view, 4> levelFrames{"passbg01.png", "passbg02.png", "passbg03.png",
                                                             "passbg04.png"};
inline constexpr std::array<std::string_view, 4> levelPressedFrames{"clickbg01.png", "clickbg02.png",
                                                                    "clickbg03.png", "clickbg04.png"};
inline constexpr std::array<std::string_view, 4> levelDisabledFrames{"pass02.png", "pass02.png", "pass03.png",
                                                                     "pass04.png"};

/// A finished chapter 1 to 9, and a finished tenth chapter.
inline constexpr std::string_view starFrame = "passstar02.png";
inline constexpr std::string_view tenthStarFrame = "passstar04.png";

inline constexpr std::array<AssetName, 16> names{{
    {"frame", backgroundFrame},
    {"frame", backFrame},
    {"frame", backPressedFrame},
    {"frame", levelFrames[0]},
    {"frame", levelFrames[1]},
    {"frame", levelFrames[2]},
    {"frame", levelFrames[3]},
    {"frame", levelPressedFrames[0]},
    {"frame", levelPressedFrames[1]},
    {"frame", levelPressedFrames[2]},
    {"frame", levelPressedFrames[3]},
    {"frame", levelDisabledFrames[0]},
    {"frame", levelDisabledFrames[2]},
    {"frame", levelDisabledFrames[3]},
    {"frame", starFrame},
    {"frame", tenthStarFrame},
}};

} // namespace levelAssets
