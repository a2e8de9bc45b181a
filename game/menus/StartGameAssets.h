#pragma once

#include "game/core/AssetNames.h"

#include <array>
#include <string_view>

/// The content the title screen names: its backdrop, the two turning discs, the floor, the logo, the
/// start and settings buttons, and the language panel with its buttons and close button. The hero
/// brings its own names; the captions come from the ten summary files (`Language::summaryFile`).
namespace startGameAssets {

inline constexpr std::string_view backgroundFrame = "mainBG.jpg";
inline constexpr std::string_view discImage = "startUI/interface.png";
inline constexpr std::string_view lightImage = "startUI/light.png";
inline constexpr std::string_view floorFrame = "startfloor.png";
inline constexpr std::string_view logoFrame = "logo001.png";
inline constexpr std::string_view startFrame = "start001.png";
inline constexpr std::string_view startPressedFrame = "start002.png";
inline constexpr std::string_view settingFrame = "setting01.png";
inline constexpr std::string_view settingPressedFrame = "setting02.png";
inline constexpr std::string_view languageImage = "mainGame/word01.png";
inline constexpr std::string_view languageMarkedImage = "mainGame/word02.png";
inline constexpr std::string_view closeImage = "mainGame/closed01.png";
inline constexpr std::string_view closePressedImage = "mainGame/closed02.png";
inline constexpr std::string_view panelImage = "mainGame/languageBG.png";

inline constexpr std::array<AssetName, 14> names{{
    {"frame", backgroundFrame},
    {"image", discImage},
    {"image", lightImage},
    {"frame", floorFrame},
    {"frame", logoFrame},
    {"frame", startFrame},
    {"frame", startPressedFrame},
    {"frame", settingFrame},
    {"frame", settingPressedFrame},
    {"image", languageImage},
    {"image", languageMarkedImage},
    {"image", closeImage},
    {"image", closePressedImage},
    {"image", panelImage},
}};

} // namespace startGameAssets
