#pragma once

#include "game/core/AssetNames.h"

#include <array>
#include <string_view>

/// The content the loading scene names: its particle effect, the sprite sheets it loads (in the
/// order it loads them; no other scene loads a sheet) and its three logo frames.
namespace loadingAssets {

inline constexpr std::string_view particle = "particles/loadingP.plist";

inline constexpr std::array<std::string_view, 14> sheets{
    "mainGame.plist",   "startUI.plist",    "levelgame.plist",  "heroact01.plist",  "heroact02.plist",
    "npcact.plist",     "npcact02.plist",   "npcact03.plist",   "npcact04.plist",   "platform00.plist",
    "platform01.plist", "platform02.plist", "platform03.plist", "platform04.plist",
};

inline constexpr std::string_view wordsFrame = "words.png";
inline constexpr std::string_view wordcasFrame = "wordcas.png";
inline constexpr std::string_view studioFrame = "studio.png";

inline constexpr std::array<AssetName, 18> names{{
    {"particle", particle},
    {"sheet", sheets[0]},
    {"sheet", sheets[1]},
    {"sheet", sheets[2]},
    {"sheet", sheets[3]},
    {"sheet", sheets[4]},
    {"sheet", sheets[5]},
    {"sheet", sheets[6]},
    {"sheet", sheets[7]},
    {"sheet", sheets[8]},
    {"sheet", sheets[9]},
    {"sheet", sheets[10]},
    {"sheet", sheets[11]},
    {"sheet", sheets[12]},
    {"sheet", sheets[13]},
    {"frame", wordsFrame},
    {"frame", wordcasFrame},
    {"frame", studioFrame},
}};

} // namespace loadingAssets
