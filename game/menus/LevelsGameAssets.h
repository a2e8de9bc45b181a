#pragma once

#include "game/core/AssetNames.h"

#include <array>
#include <string_view>

/// The content the chapter selection names: backdrop, level pictures, chapter buttons and their
/// number map, the marker over the newest chapter, the sign over an unfinished one, the hidden-chapter
/// buttons, the back button, the loading picture and the floating character of each level.
namespace levelsGameAssets {

inline constexpr std::string_view backgroundFrame = "background.png";
inline constexpr std::string_view newFrame = "new.png";
inline constexpr std::string_view unclosedFrame = "unclosed01.png";
inline constexpr std::string_view backFrame = "back01.png";
inline constexpr std::string_view backPressedFrame = "back02.png";

/// The picture of level n at index n - 1.
inline constexpr std::array<std::string_view, 4> levelPictures{"levelsbg01.png", "levelsbg02.png", "levelsbg03.png",
                                                               "levelsbg04.png"};

/// Chapter buttons 1 to 9, and the tenth.
inline constexpr std::string_view chapterFrame = "levels02.png";
inline constexpr std::string_view chapterPressedFrame = "levels03.png";
inline constexpr std::string_view chapterDisabledFrame = "levels01.png";
inline constexpr std::string_view tenthFrame = "levels05.png";
inline constexpr std::string_view tenthPressedFrame = "levels06.png";
inline constexpr std::string_view tenthDisabledFrame = "levels04.png";
inline constexpr std::string_view tenFrame = "ten.png";

/// Digits "1" to "9" in cells of 38 x 48.
inline constexpr std::string_view numberMap = "levelsGame/levelnumber.png";
inline constexpr int numberWidth = 38;
inline constexpr int numberHeight = 48;

/// The hidden-chapter button of level 1 (normal, pressed), then of level 2.
inline constexpr std::array<std::string_view, 4> hideFrames{"hide01.png", "hide02.png", "hide03.png", "hide04.png"};

inline constexpr std::string_view loadingImage = "mainGame/loadingP01.jpg";

/// The character floating over level n: number and dialog at index n - 1.
inline constexpr std::array<int, 4> characterNumbers{7, 14, 15, 21};
inline constexpr std::array<int, 4> characterDialogs{10, 3, 1, 10};

inline constexpr std::array<AssetName, 30> names{{
    {"frame", backgroundFrame},
    {"frame", newFrame},
    {"frame", unclosedFrame},
    {"frame", backFrame},
    {"frame", backPressedFrame},
    {"frame", levelPictures[0]},
    {"frame", levelPictures[1]},
    {"frame", levelPictures[2]},
    {"frame", levelPictures[3]},
    {"frame", chapterFrame},
    {"frame", chapterPressedFrame},
    {"frame", chapterDisabledFrame},
    {"frame", tenthFrame},
    {"frame", tenthPressedFrame},
    {"frame", tenthDisabledFrame},
    {"frame", tenFrame},
    {"image", numberMap},
    {"frame", hideFrames[0]},
    {"frame", hideFrames[1]},
    {"frame", hideFrames[2]},
    {"frame", hideFrames[3]},
    {"image", loadingImage},
    {"npc", "7"},
    {"npc", "14"},
    {"npc", "15"},
    {"npc", "21"},
    {"file", "levelsGame/talking/EN/npc07.xml"},
    {"file", "levelsGame/talking/EN/npc14.xml"},
    {"file", "levelsGame/talking/EN/npc15.xml"},
    {"file", "levelsGame/talking/EN/npc21.xml"},
}};

} // namespace levelsGameAssets
