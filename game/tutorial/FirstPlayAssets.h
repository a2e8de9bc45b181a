#pragma once

#include "game/core/AssetNames.h"

#include <array>
#include <string_view>

/// The content the first-play tutorial names: its course, its texts, its pictures and frames. The
/// texts have a file per language beside the default one, which is English: "FRFIRSTtalking.xml".
namespace firstPlayAssets {

inline constexpr std::string_view chapterFile = "levelsGame/levels/Chapter00.xml";
inline constexpr std::string_view settingFile = "levelsGame/levels/setting00.xml";
inline constexpr std::string_view textsFile = "levelsGame/levels/FIRSTtalking.xml";
/// The per-language texts: the language code in front of the default file's name.
inline constexpr std::string_view textsFolder = "levelsGame/levels/";
inline constexpr std::string_view textsName = "FIRSTtalking.xml";

inline constexpr std::string_view stencilImage = "startUI/blankBG.png";
inline constexpr std::string_view coverImage = "startUI/startCGBG.png";
inline constexpr std::string_view backgroundImage = "startUI/firstplayBG.jpg";
inline constexpr std::string_view loseImage = "mainGame/lose01.png";
inline constexpr std::string_view successImage = "mainGame/success01.jpg";
inline constexpr std::string_view again01 = "mainGame/again01.png";
inline constexpr std::string_view again02 = "mainGame/again02.png";
inline constexpr std::string_view next01 = "mainGame/next01.png";
inline constexpr std::string_view next02 = "mainGame/next02.png";
inline constexpr std::string_view congratulationImage = "mainGame/CongratulationBG.png";
/// Decoration animations of the setting file: image files, numbered from "actionstart".
inline constexpr std::string_view decorationFrames = "mainGame/BK%03d.png";

inline constexpr std::string_view energyFrame = "energy01.png";
inline constexpr std::string_view energyPressedFrame = "energy02.png";
inline constexpr std::string_view arrowFrame = "arrow.png";
inline constexpr std::string_view shadowFrame = "shadow01.png";
inline constexpr std::string_view jumpGasFrames = "jumpGas%02d.png";
inline constexpr std::string_view congratulationFrames = "Congratulation%02d.png";

inline constexpr std::array<AssetName, 25> names{{
    {"file", chapterFile},
    {"file", settingFile},
    {"file", textsFile},
    {"image", stencilImage},
    {"image", coverImage},
    {"image", backgroundImage},
    {"image", loseImage},
    {"image", successImage},
    {"image", again01},
    {"image", again02},
    {"image", next01},
    {"image", next02},
    {"image", congratulationImage},
    {"frame", energyFrame},
    {"frame", energyPressedFrame},
    {"frame", arrowFrame},
    {"frame", shadowFrame},
    {"frame", "jumpGas01.png"},
    {"frame", "jumpGas02.png"},
    {"frame", "jumpGas03.png"},
    {"frame", "Congratulation01.png"},
    {"frame", "Congratulation02.png"},
    {"frame", "Congratulation03.png"},
    {"frame", "Congratulation04.png"},
    {"npc", "1"},
}};

} // namespace firstPlayAssets
