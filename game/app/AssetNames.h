#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// One name the game's code uses for a piece of content, with its kind: "file", "sheet", "frame",
/// "image", "particle", "music", "effect", "shader" or "npc". Each module keeps its names in one
/// constant table of these, and its code reads the names from that same table.
struct AssetName {
    std::string_view kind;
    std::string_view name;
};

/// Every (kind, name) the game uses, gathered from the modules' tables in a fixed order, for
/// `brindlewick --list-assets` and the content checker. A name used by two modules appears once.
std::vector<std::pair<std::string, std::string>> assetNames();
