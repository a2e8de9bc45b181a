#pragma once

#include "game/core/AssetNames.h"

#include <array>
#include <string_view>

/// The images the speech bubble uses: the three bubble pictures (chosen by the dialogue's "UIID")
/// and the normal and pressed pictures of its first and second buttons.
namespace popupLayerAssets {

inline constexpr std::string_view dialog01 = "mainGame/dialog01.png";
inline constexpr std::string_view dialog02 = "mainGame/dialog02.png";
inline constexpr std::string_view dialog03 = "mainGame/dialog03.png";
inline constexpr std::string_view firstButtonNormal = "mainGame/talkBtn001.png";
inline constexpr std::string_view firstButtonSelected = "mainGame/talkBtn002.png";
inline constexpr std::string_view secondButtonNormal = "mainGame/talk2Btn001.png";
inline constexpr std::string_view secondButtonSelected = "mainGame/talk2Btn002.png";

inline constexpr std::array<AssetName, 7> names{{
    {"image", dialog01},
    {"image", dialog02},
    {"image", dialog03},
    {"image", firstButtonNormal},
    {"image", firstButtonSelected},
    {"image", secondButtonNormal},
    {"image", secondButtonSelected},
}};

} // namespace popupLayerAssets
