#pragma once

#include "game/core/AssetNames.h"

#include <array>
#include <string_view>

/// The content the hero names: its animation table, the first frames of its two animation sets,
/// its shadow, its jump sound and the special combo's burst.
namespace heroAssets {

inline constexpr std::string_view animationTable = "levelsGame/levels/HEROdetail.xml";
inline constexpr std::string_view plainStandFrame = "stand01.png";
inline constexpr std::string_view maskedStandFrame = "stand11.png";
inline constexpr std::string_view shadowFrame = "shadow01.png";
inline constexpr std::string_view jumpSound = "music/jump.mp3";
inline constexpr std::string_view jumpBombParticle = "particles/jumpbomb.plist";

inline constexpr std::array<AssetName, 6> names{{
    {"file", animationTable},
    {"frame", plainStandFrame},
    {"frame", maskedStandFrame},
    {"frame", shadowFrame},
    {"effect", jumpSound},
    {"particle", jumpBombParticle},
}};

} // namespace heroAssets
