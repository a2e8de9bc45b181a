#pragma once

#include "game/core/AssetNames.h"

#include <array>
#include <string_view>

/// The content the NPCs name: their animation table, the floor shadow, the three bubble images and
/// the eight frames of the main-line marker. (The figures' frames are named by the table, the
/// dialogue files by the language rule, the pictures by the dialogue entries.)
namespace npcAssets {

inline constexpr std::string_view animationTable = "levelsGame/levels/NPCdetail.xml";
inline constexpr std::string_view shadowFrame = "shadow01.png";
/// Bubble images by "UIID" 1 to 3.
inline constexpr std::array<std::string_view, 3> bubbleImages{
    "mainGame/dialog01.png", "mainGame/dialog02.png", "mainGame/dialog03.png"};
/// The marker's first image, shown before its animation starts.
inline constexpr std::string_view talkSignImage = "mainGame/talksign01.png";
/// The marker's animation: this pattern for 1 to `talkSignFrames`.
inline constexpr std::string_view talkSignPattern = "mainGame/talksign%02d.png";
inline constexpr int talkSignFrames = 8;

inline constexpr std::array<AssetName, 13> names{{
    {"file", animationTable},
    {"frame", shadowFrame},
    {"image", bubbleImages[0]},
    {"image", bubbleImages[1]},
    {"image", bubbleImages[2]},
    {"image", "mainGame/talksign01.png"},
    {"image", "mainGame/talksign02.png"},
    {"image", "mainGame/talksign03.png"},
    {"image", "mainGame/talksign04.png"},
    {"image", "mainGame/talksign05.png"},
    {"image", "mainGame/talksign06.png"},
    {"image", "mainGame/talksign07.png"},
    {"image", "mainGame/talksign08.png"},
}};

} // namespace npcAssets
