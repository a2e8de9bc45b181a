#pragma once

#include "game/app/AssetNames.h"

#include <array>
#include <string_view>

/// The content the chapter scene names for its set-up, platform layout, jumps and frame update. The
/// level description, chapter platform and setting files are named by number ("%02d").
namespace mainGameAssets {

inline constexpr std::string_view levelFile = "levelsGame/levels/level%02d.xml";
inline constexpr std::string_view chapterFile = "levelsGame/levels/Chapter%02d.xml";
inline constexpr std::string_view valleyFar = "platform/valley03.png";
inline constexpr std::string_view valleyNear = "platform/valley04.png";
inline constexpr std::string_view canyonFar = "platform/canyon02.png";
inline constexpr std::string_view canyonNear = "platform/canyon03.png";
inline constexpr std::string_view tvSnowParticle = "particles/TVsnow.plist";
inline constexpr std::string_view windParticle = "particles/wind.plist";
inline constexpr std::string_view circleParticle = "particles/circle.plist";
inline constexpr std::string_view energyFrame = "energy01.png";
inline constexpr std::string_view energyPressedFrame = "energy02.png";
inline constexpr std::string_view terminusFrame = "terminus.png";
inline constexpr std::string_view shadowFrame = "shadow01.png";
inline constexpr std::string_view jumpGasFrames = "jumpGas%02d.png";
inline constexpr std::string_view stabImage = "mainGame/stab.png";
inline constexpr std::string_view leftJumpImage = "mainGame/leftjump01.png";
inline constexpr std::string_view leftJumpOnImage = "mainGame/leftjump02.png";
inline constexpr std::string_view rightJumpImage = "mainGame/rightjump01.png";
inline constexpr std::string_view rightJumpOnImage = "mainGame/rightjump02.png";
inline constexpr std::string_view helpFlashImage = "mainGame/pauseBG03.png";
inline constexpr std::string_view fogBackImage = "mainGame/fogBG.png";
inline constexpr std::string_view grayVertexShader = "gray.vsh";
inline constexpr std::string_view grayFragmentShader = "gray.fsh";

inline constexpr std::array<AssetName, 23> names{{
    {"image", valleyFar},
    {"image", valleyNear},
    {"frame", energyFrame},
    {"frame", energyPressedFrame},
    {"frame", terminusFrame},
    {"frame", shadowFrame},
    {"file", levelFile},
    {"file", chapterFile},
    {"particle", tvSnowParticle},
    {"particle", windParticle},
    {"particle", circleParticle},
    {"shader", grayVertexShader},
    {"shader", grayFragmentShader},
    {"frame", jumpGasFrames},
    {"image", stabImage},
    {"image", leftJumpImage},
    {"image", leftJumpOnImage},
    {"image", rightJumpImage},
    {"image", rightJumpOnImage},
    {"image", helpFlashImage},
    {"image", fogBackImage},
    {"image", canyonFar},
    {"image", canyonNear},
}};

/// Names the chapter uses whose content is not authored yet. They join `names` (and so the list the
/// content checker reads) as their files and frames land, so that the checker stays a true signal.
inline constexpr std::array<AssetName, 0> awaitingContent{{
}};

} // namespace mainGameAssets
