#pragma once

#include "game/core/AssetNames.h"

#include <array>
#include <string_view>

/// The content the level interlude names: the scenery, figures, particles and music of the
/// performances of levels 1 to 3, the flash and the next button. (The hero and the characters name
/// their frames and dialogues in their own tables.)
namespace firstAssets {

// Level 1, the valley
inline constexpr std::string_view valleyImage = "platform/valley01.jpg";
inline constexpr std::string_view origan01Image = "startUI/origan01.png";
inline constexpr std::string_view origan02Image = "startUI/origan02.png";
inline constexpr std::string_view origanPlatImage = "startUI/origanplat.png";
/// The meadow in front of the stage on a screen taller than the design (the chapters' foreground).
inline constexpr std::string_view meadowImage = "platform/valley02.png";
// Serves as the monster's still picture and is also the first frame of the beat, since the pattern
// below turns 1 into "monster01.png".
inline constexpr std::string_view monsterFrame = "monster01.png";
/// The shadow-beast's wing beat: this pattern for `monsterFirst` to `monsterLast`.
inline constexpr std::string_view monsterFrames = "monster%02d.png";
// Both ends are included. The table spells out frames 2 to 5 by hand, so a change of this range
// needs matching rows there.
inline constexpr int monsterFirst = 1;
inline constexpr int monsterLast = 5;
inline constexpr std::string_view forestMusic = "music/forest.mp3";

// Level 2, the glow-worms' kingdom
inline constexpr std::string_view kingdomImage = "platform/kingdom01.jpg";
inline constexpr std::string_view kingdomFrame = "kingdomNormal.png";
inline constexpr std::string_view kingdomB03Frame = "kingdomB03.png";
inline constexpr std::string_view kingdomB04Frame = "kingdomB04.png";
inline constexpr std::string_view bleachersFrame = "kingdomBleachers02.png";
// The same picture as `fogImage`, under a second name; replacing the file changes both the flash
// and the level 4 fog.
inline constexpr std::string_view flashImage = "mainGame/fogBG.png";
inline constexpr std::string_view armyParticle = "particles/armyStart.plist";
inline constexpr std::string_view glowwormMusic = "music/glowwormHole.mp3";
inline constexpr std::string_view armyMusic = "music/army.mp3";

// Level 3, the canyon
inline constexpr std::string_view canyonImage = "platform/canyon01.jpg";
inline constexpr std::string_view canyonFarImage = "platform/canyon02.png";
inline constexpr std::string_view canyonNearImage = "platform/canyon03.png";
inline constexpr std::string_view caveLeftFrame = "caveM02.png";
inline constexpr std::string_view caveRightFrame = "caveM03.png";
inline constexpr std::string_view wormOutParticle = "particles/wormOut.plist";
inline constexpr std::string_view flyOverMusic = "music/flyOver.mp3";

// Level 4 and completion
inline constexpr std::string_view fogImage = "mainGame/fogBG.png";
inline constexpr std::string_view nextImage = "mainGame/next01.png";
// the dark plate under "Loading..." and "Completed"
inline constexpr std::string_view textPlateImage = "mainGame/dialog03.png";
inline constexpr std::string_view nextPressedImage = "mainGame/next02.png";

inline constexpr std::array<AssetName, 39> names{{
    {"image", valleyImage},
    {"image", textPlateImage},
    {"image", origan01Image},
    {"image", origan02Image},
    {"image", origanPlatImage},
    {"image", meadowImage},
    {"frame", monsterFrame},
    {"frame", "monster02.png"},
    {"frame", "monster03.png"},
    {"frame", "monster04.png"},
    {"frame", "monster05.png"},
    {"music", forestMusic},
    {"npc", "2"},
    {"npc", "10"},
    {"image", kingdomImage},
    {"frame", kingdomFrame},
    {"frame", kingdomB03Frame},
    {"frame", kingdomB04Frame},
    {"frame", bleachersFrame},
    {"image", flashImage},
    {"particle", armyParticle},
    {"music", glowwormMusic},
    {"music", armyMusic},
    {"npc", "1"},
    {"npc", "9"},
    {"npc", "14"},
    {"npc", "18"},
    {"npc", "20"},
    {"npc", "23"},
    {"image", canyonImage},
    {"image", canyonFarImage},
    {"image", canyonNearImage},
    {"frame", caveLeftFrame},
    {"frame", caveRightFrame},
    {"particle", wormOutParticle},
    {"music", flyOverMusic},
    {"image", fogImage},
    {"image", nextImage},
    {"image", nextPressedImage},
}};

} // namespace firstAssets
