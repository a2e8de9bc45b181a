#pragma once

#include <string_view>

/// One name the game's code uses for a piece of content, with its kind: "file", "sheet", "frame",
/// "image", "particle", "music", "effect", "shader" or "npc". Each module keeps its names in one
/// constant table of these, and its code reads the names from that same table.
struct AssetName {
    std::string_view kind;
    std::string_view name;
};
