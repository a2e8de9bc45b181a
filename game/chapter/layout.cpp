/*
 * Builds the column of platforms for a chapter, from the lowest floor up. initPlats resets the
 * scroll state and picks by chapter type between rows read from the platform file and random
 * draws. Both ways create a platform, add it to the play layer and append it to the shared list.
 * Start position and start direction are kept in arrays that use the list's index, so they must be
 * written together with it. At the end the current, screen, last and first platform pointers are
 * set to the lowest one.
 */
#include "game/actors/Platformer.h"
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "game/chapter/MainGameAssets.h"
#include "stage/data/PropertyList.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/scene/Sprite.h"
#include "stage/util/Log.h"
#include "stage/util/Random.h"

#include <cstdio>
#include <string>
#include <vector>

using stage::ScreenAnchors;
using stage::Vec2;

namespace {

// One floor's values from the chapter platform file, starting from the defaults of a floor
// without a row.
struct FloorRow {
    std::string frameName;
    int speed = 0;
    int point = 0;
    int dir = 1;
    int eplat = 1;
    int jump = 0;
    float speedy = 0;
    std::vector<int> stabs;
    int smLeft = 0;
    int smRight = 0;
};

Direction toDirection(int dir) {
    return dir < 0 ? DirLeft : DirRight;
}

} // namespace

float MainGame::playHeight() {
    return stage::Director::getInstance()->getDesignResolutionSize().height;
}

// A design height of 1136 gives 58 for floor 0 and about 396 for floor 1, as rows are then some
// 338 apart.
float MainGame::floorHeight(int floor) const {
    // rows are spaced on the design height: a taller screen shows more rows, not wider gaps
    return static_cast<float>(floor * static_cast<double>(playHeight()) / 3.36 + 58);
}

void MainGame::initPlats() {
    jumpScreenNum = 0;
    landCount = 0;
    helpPictureSet = 0;
    playLayer->setPosition(0, 0);

    // Chapter types in neither branch build nothing here. With an empty list the four pointers
    // below become null and topPlatY keeps its old value.
    if (typeIn(0xF1B)) // 0, 1, 3, 4, 8, 9, 10, 11
        createPlats();
    else if (chapterType == 2 || chapterType == 12)
        createRandomPlats();

    Platformer* first = platforms.empty() ? nullptr : platforms.front().get();
    currentPlat = screenPlat = lastPlat = firstPlat = first;
    // Both builders append from low to high, so the last entry is the highest platform.
    if (!platforms.empty())
        topPlatY = platforms.back()->getPositionY();
    else
        stage::log("chapter %d of level %d has no platforms", chapter, level);
}

void MainGame::createPlats() {
    char path[64];
    std::snprintf(path, sizeof path, std::string(mainGameAssets::chapterFile).c_str(), 10 * level + chapter);
    stage::log("loading:%s", path);
    const stage::PropertyList rows = stage::PropertyList::load(path);

    const float centerX = ScreenAnchors::center().x;
    for (int f = 0; f < maxFloor; ++f) {
        // platPoint and platStartDir are written at the platform's index, so the list is kept
        // within kMaxPlatforms.
        if (platforms.size() >= kMaxPlatforms) {
            stage::log("%s: more than %zu floors; floor %d and above are not built", path, kMaxPlatforms, f);
            break;
        }
        FloorRow floor;
        for (size_t i = 0; i < rows.size(); ++i) {
            const stage::PlistRow row = rows.row(i);
            // Rows are matched by the member floorCount, while the height comes from f. Both go up
            // by one per turn, even when no platform could be made, so later floors keep their own
            // rows and heights. The loop reads on after a match: the last row for a floor wins,
            // hence the spikes and margins are reset below.
            if (row.getInt("floor") != floorCount)
                continue;
            floor.frameName = row.getString("lplat");
            floor.speed = row.getInt("speed");
            floor.point = row.getInt("point");
            floor.dir = row.getInt("dir");
            floor.eplat = row.getInt("eplat");
            floor.jump = row.getInt("jump");
            floor.speedy = row.getFloat("speedy");
            floor.stabs.clear();
            if (level == 4) {
                int count = row.getInt("stabnumber");
                if (count > kMaxStabsPerPlat) {
                    row.report("key \"stabnumber\": more than 10 spikes; the first 10 are placed");
                    count = kMaxStabsPerPlat;
                }
                for (int s = 0; s < count; ++s) {
                    char key[16];
                    std::snprintf(key, sizeof key, "stab%02d", s);
                    floor.stabs.push_back(row.getInt(key));
                }
            }
            floor.smLeft = floor.smRight = 0;
            // Margins are read for PlatShortMove alone and stay 0 for other kinds, which the check
            // before setSMLeft relies on.
            if (floor.eplat == PlatShortMove) {
                floor.smLeft = row.getInt("smoveleft");
                floor.smRight = row.getInt("smoveright");
            } else if (floor.eplat == PlatBlink) {
                row.getReal("blinktime");
            } else if (floor.eplat == PlatOpacity) {
                row.getInt("opacity");
            }
        }

        const Vec2 position(centerX + static_cast<float>(floor.point), floorHeight(f));
        Platformer* plat = Platformer::createWithSpeed(
            static_cast<float>(floor.speed), floor.frameName, position, toDirection(floor.dir),
            static_cast<EventPlat>(floor.eplat), static_cast<JumpPlat>(floor.jump), 1, floor.speedy);
        if (!plat) {
            stage::log("%s: floor %d: no platform could be made", path, f);
            ++floorCount;
            continue;
        }
        if (floor.smLeft != 0 || floor.smRight != 0) {
            plat->setSMLeft(floor.smLeft);
            plat->setSMRight(floor.smRight);
        }
        playLayer->addChild(plat, 15);
        platforms.emplace_back(plat);
        // The index counts platforms made, not floors: if floor 2 fails, floor 3 gets index 2 but
        // keeps its own height.
        const size_t index = platforms.size() - 1;

        if (level == 4) {
            createPlatBtn(static_cast<int>(index));
            const float width = plat->getPlatWidth();
            const float height = plat->getPlatHeight();
            for (int s : floor.stabs) {
                auto* stab = stage::Sprite::create(std::string(mainGameAssets::stabImage));
                const float stabWidth = stab->getContentSize().width;
                // s counts tenths of the platform's width from its left edge. With x 320, width
                // 200, spike width 20 and s 3 the spike stands at 320 - 100 + 60 + 10 = 290.
                stab->setPosition(position.x - width / 2 + (width / 10) * static_cast<float>(s) +
                                      stabWidth / 2,
                                  position.y + height / 2);
                playLayer->addChild(stab, 16);
                stabs.emplace_back(stab);
                // Platform x minus spike x, so 30 in that example and negative right of the
                // middle. It is pushed along with stabs, so both lists share an index.
                stabOffset.push_back(static_cast<int>(position.x - stab->getPositionX()));
                stage::log("stab creat.");
            }
        }

        platPoint[index] = position;
        platStartDir[index] = floor.dir;
        ++floorCount;
        if (get(keys::VemoMemory))
            effects.sprAddGray(plat);
        if (plat->getHeroIsJump() == JumpTerminus)
            addTerminus(plat);
    }
}

void MainGame::createRandomPlats() {
    const float centerX = ScreenAnchors::center().x;
    const bool autoJumps = level == 3 && chapter != -28;
    for (int i = 0; i < maxFloor; ++i) {
        if (platforms.size() >= kMaxPlatforms) {
            stage::log("random platforms: more than %zu floors; floor %d and above are not built",
                       kMaxPlatforms, i);
            break;
        }
        // Gives 30 to 180 below level 5, where the whole-number division level / 5 adds nothing.
        // On level 3 the chapter scales it: 1.0 times for chapter 2, 1.5 times for chapter 7.
        double speed = stage::randomReal(0.5, 3) * 60 * (level / 5 + 1);
        if (level == 3 && chapter != -28)
            speed *= 0.1 * chapter + 0.8;
        const Direction dir = stage::randomInt(1, 2) == 1 ? DirLeft : DirRight;

        auto frame = [this](const char* suffix) { return randomName + suffix; };
        // by level, the length each of the five draws picks
        static const char* const kLengths[4][5] = {
            {"Normal.png", "SShort.png", "Short.png", "Long.png", "SLong.png"},
            {"Normal.png", "SShort.png", "Short.png", "Normal.png", "Normal.png"},
            {"Normal.png", "SShort.png", "Short.png", "SShort.png", "Short.png"},
            {"Normal.png", "SShort.png", "Short.png", "Short.png", "SShort.png"},
        };
        const int r = stage::randomInt(1, 5);
        const int levelRow = level >= 1 && level <= 4 ? level - 1 : 0;
        std::string name = frame(kLengths[levelRow][r - 1]);

        EventPlat kind = PlatMove;
        // Draws 2 and 3 keep a plain moving platform. Draw 1 stands still, 4 swaps the drawn
        // length for a short one, and 5 wraps, unless chapter -15 or level 3 turns it back into a
        // moving one; the minimum of 55 applies to that one too.
        const int q = stage::randomInt(1, 5);
        if (q == 1) {
            speed = 0;
            kind = PlatFloat;
        } else if (q == 4) {
            name = frame("Short.png");
            kind = PlatShortMove;
        } else if (q == 5) {
            kind = PlatLoop;
            if (chapter == -15 || level == 3) {
                name = frame("SShort.png");
                kind = PlatMove;
            }
            // a wrapping platform never crawls: anything below 55 units per second runs at 55
            if (speed < 55)
                speed = 55;
        }

        JumpPlat jump = JumpNone;
        // The top floor is tested first, so it is the terminus even where the others are JumpAuto;
        // floor 0 stays JumpNone there.
        if (i == maxFloor - 1)
            jump = JumpTerminus;
        else if (autoJumps && i > 0)
            jump = JumpAuto;

        const Vec2 position(centerX, floorHeight(i));
        Platformer* plat =
            Platformer::createWithSpeed(static_cast<float>(speed), name, position, dir, kind, jump, 1, 0.2f);
        if (!plat) {
            stage::log("random platforms: floor %d: no platform could be made", i);
            continue;
        }
        playLayer->addChild(plat, 15);
        if (jump == JumpTerminus)
            addTerminus(plat);
        if (kind == PlatShortMove) {
            const bool marginLeft = stage::randomInt(1, 2) == 2;
            // Exactly one side gets a margin of 100 to 200, the other gets 0.
            const int margin = stage::randomInt(100, 200);
            plat->setSMLeft(marginLeft ? margin : 0);
            plat->setSMRight(marginLeft ? 0 : margin);
        }
        platforms.emplace_back(plat);
        const size_t index = platforms.size() - 1;
        platPoint[index] = position;
        platStartDir[index] = dir;
        if (get(keys::VemoMemory))
            effects.sprAddGray(plat);
    }
}

// The mark is a child, so it travels with the platform and is placed in its coordinates. On a
// platform of 200 by 40 a mark 60 high sits at (125, 50).
void MainGame::addTerminus(Platformer* plat) {
    auto* mark = stage::Sprite::createWithSpriteFrameName(std::string(mainGameAssets::terminusFrame));
    const stage::Size size = plat->getContentSize();
    mark->setPosition(size.width / 2 + 25, size.height + mark->getContentSize().height / 2 - 20);
    plat->addChild(mark, 1);
}
