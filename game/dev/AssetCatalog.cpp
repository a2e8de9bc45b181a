/*
 * Flattens the modules' asset tables into one list without repeats; the order of kTables, then of
 * the entries inside each table, fixes the order of the result.
 */
#include "game/dev/AssetCatalog.h"

#include "game/actors/HeroAssets.h"
#include "game/actors/NpcAssets.h"
#include "game/actors/PlatformerAssets.h"
#include "game/actors/PopupLayerAssets.h"
#include "game/app/LoadingAssets.h"
#include "game/chapter/MainGameAssets.h"
#include "game/core/AssetNames.h"
#include "game/dev/ActorsShowcaseAssets.h"
#include "game/menus/LevelAssets.h"
#include "game/menus/LevelsGameAssets.h"
#include "game/menus/StartGameAssets.h"
#include "game/tutorial/FirstAssets.h"
#include "game/tutorial/FirstPlayAssets.h"

#include <set>
#include <span>

namespace {

// Each module's table, in the order the game meets them. New modules add their table here.
const std::span<const AssetName> kTables[] = {
    loadingAssets::names,
    heroAssets::names,
    platformerAssets::names,
    npcAssets::names,
    popupLayerAssets::names,
    mainGameAssets::names,
    showcaseAssets::names,
    startGameAssets::names,
    levelAssets::names,
    levelsGameAssets::names,
    firstPlayAssets::names,
    firstAssets::names,
};

} // namespace

// Two containers share the work: the set only tells whether a pair was met before, while the
// vector keeps first-met order, which the sorted set would lose. Both are built afresh on each
// call.
std::vector<std::pair<std::string, std::string>> assetNames() {
    std::vector<std::pair<std::string, std::string>> out;
    std::set<std::pair<std::string, std::string>> seen;
    for (auto table : kTables) {
        for (const AssetName& entry : table) {
            std::pair<std::string, std::string> item{std::string(entry.kind), std::string(entry.name)};
            // Kind and name are compared together, so a second "frame" entry for "greyShort.png"
            // is dropped, but the same name under another kind stays. The insert copies the pair,
            // leaving it intact for the move below.
            if (seen.insert(item).second)
                out.push_back(std::move(item));
        }
    }
    return out;
}
