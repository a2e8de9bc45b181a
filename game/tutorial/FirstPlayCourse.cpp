// The tutorial's course: its four platforms and the setting file's decorations and characters.

#include "game/actors/Npc.h"
#include "game/actors/Platformer.h"
#include "game/tutorial/FirstPlay.h"
#include "game/tutorial/FirstPlayAssets.h"
#include "stage/actions/Actions.h"
#include "stage/data/PropertyList.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/scene/Sprite.h"
#include "stage/util/Log.h"

#include <cstdio>
#include <optional>
#include <string>

using stage::Vec2;

namespace {

// The last floor is the goal, which `createPlats` hides; `labelPlay2` shows it again by the fixed
// index 3, so the two must change together.
constexpr int kFloors = 4;
// Rows whose block lies outside 0 to 19 are not placed.
constexpr int kBlocks = 20;
// A decoration animation longer than this is a content error, not an animation.
constexpr int kMaxAnimationFrames = 1000;

// One floor's values, starting from those of a floor without a row.
struct FloorRow {
    std::string frameName;
    int speed = 0;
    int point = 0;
    // Only the sign counts: below 0 starts to the left, 0 and above to the right.
    int dir = 1;
    int eplat = 1;
    int jump = 0;
    float speedy = 0;
    // From here on 0 means "not set", and `createPlats` then leaves the matching step out.
    float blinkTime = 0;
    int opacity = 0;
    int smLeft = 0;
    int smRight = 0;
};

FloorRow readFloor(const stage::PlistRow& row) {
    FloorRow floor;
    floor.frameName = row.getString("lplat");
    floor.speed = row.getInt("speed");
    floor.point = row.getInt("point");
    floor.dir = row.getInt("dir");
    floor.eplat = row.getInt("eplat");
    floor.jump = row.getInt("jump");
    floor.speedy = row.getFloat("speedy");
    // The extra values are read only for the type they belong to. A blink time in the row of
    // another type stays without effect.
    if (floor.eplat == PlatBlink) {
        floor.blinkTime = row.getFloat("blinktime");
    } else if (floor.eplat == PlatOpacity) {
        floor.opacity = row.getInt("opacity");
    } else if (floor.eplat == PlatShortMove) {
        floor.smLeft = row.getInt("smoveleft");
        floor.smRight = row.getInt("smoveright");
    }
    return floor;
}

// The decoration's own frame animation: the image files "mainGame/BK%03d.png" from "actionstart"
// to "actionend" - 1, 0.2 s each. An image that is missing is reported and left out.
stage::Animation* decorationAnimation(const stage::PlistRow& row) {
    const int start = row.getInt("actionstart");
    const int end = row.getInt("actionend");
    auto* animation = stage::Animation::create();
    animation->setDelayPerUnit(0.2f);
    // Stops a mistyped range before it searches for thousands of images. The result is an empty
    // animation, not null, because the callers wrap it in an `Animate` unchecked.
    if (end - start > kMaxAnimationFrames) {
        row.report("keys \"actionstart\"/\"actionend\": more than 1000 frames; the decoration stays still");
        return animation;
    }
    // The end number is excluded: start 3 and end 6 give BK003, BK004 and BK005. An end at or
    // below the start gives no frames.
    for (int k = start; k < end; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, std::string(firstPlayAssets::decorationFrames).c_str(), k);
        if (stage::RefPtr<stage::SpriteFrame> frame = stage::Sprite::pictureNamed(name))
            animation->addSpriteFrame(frame.get());
        else
            row.report(std::string("key \"actionstart\": no image \"") + name + "\"");
    }
    return animation;
}

} // namespace

// Needs `worldLayer` and `visibleSize`, so `init` calls it after both are set. A file without
// usable rows still leads to an attempt at each floor, with the default values.
void FirstPlay::createPlats() {
    const std::string path(firstPlayAssets::chapterFile);
    const stage::PropertyList rows = stage::PropertyList::load(path);
    const float centerX = stage::ScreenAnchors::center().x;

    for (int f = 0; f < kFloors; ++f) {
        // When several rows name the same floor, the last one in the file wins.
        std::optional<size_t> last;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows.row(i).getInt("floor") == f)
                last = i;
        const FloorRow floor = last ? readFloor(rows.row(*last)) : FloorRow{};
        // Asked only of a list that is ok; otherwise a failed load would bring a further line for
        // every floor.
        if (!last && rows.ok())
            stage::log("%s: no row for floor %d (key \"floor\"); an empty platform stands in", path.c_str(), f);

        const Vec2 position(centerX + static_cast<float>(floor.point), floorHeight(f));
        Platformer* plat = Platformer::createWithSpeed(
            static_cast<float>(floor.speed), floor.frameName, position, floor.dir < 0 ? DirLeft : DirRight,
            static_cast<EventPlat>(floor.eplat), static_cast<JumpPlat>(floor.jump), 1, floor.speedy);
        if (!plat) {
            stage::log("%s: floor %d: no platform could be made", path.c_str(), f);
            // A floor left out shifts the later ones down, so an index in `platforms` equals the
            // floor number only when all four were made.
            continue;
        }
        if (floor.smLeft != 0 || floor.smRight != 0) {
            plat->setSMLeft(floor.smLeft);
            plat->setSMRight(floor.smRight);
        }
        // Z-order 15 keeps the platforms behind the hero, who is at 20 in the same layer.
        worldLayer->addChild(plat, 15);
        // The time runs from the building of the course, not from a landing. The platform then
        // leaves the tree through `remove`.
        if (floor.blinkTime != 0)
            plat->runAction(stage::Sequence::create(stage::DelayTime::create(floor.blinkTime),
                                                    stage::CallFuncN::create([this](stage::Node* n) { remove(n); })));
        // A value of 0 keeps the platform's normal opacity instead of making it transparent. Only
        // 1 to 255 pass the cast unchanged.
        if (floor.opacity != 0)
            plat->setOpacity(static_cast<uint8_t>(floor.opacity));
        // the goal stays hidden behind the instructions until they start
        if (f == kFloors - 1)
            plat->setVisible(false);
        platforms.emplace_back(plat);
    }
}

void FirstPlay::createSetting() {
    const stage::PropertyList rows = stage::PropertyList::load(firstPlayAssets::settingFile);
    // Going block by block fills the world and the lists in block order, whatever the order in the
    // file. Rows with blocks 2, 0, 2 are placed second, first, third.
    for (int b = 0; b < kBlocks; ++b) {
        for (size_t i = 0; i < rows.size(); ++i) {
            const stage::PlistRow row = rows.row(i);
            if (row.getInt("block") != b)
                continue;
            // Character numbers start at 1; a row with 0 or less is a decoration.
            if (row.getInt("npc") >= 1)
                placeCharacter(row);
            else
                placeDecoration(row);
        }
    }
}

void FirstPlay::placeDecoration(const stage::PlistRow& row) {
    stage::RefPtr<stage::Sprite> decoration(stage::Sprite::create(row.getString("name")));
    if (!decoration)
        return;
    // x counts from the visible centre, but y from the bottom of the world layer.
    decoration->setPosition(stage::ScreenAnchors::center().x + static_cast<float>(row.getInt("pointX")),
                            static_cast<float>(row.getInt("pointY")));
    worldLayer->addChild(decoration, row.getInt("layer"));
    if (row.getInt("flip") == 1)
        decoration->setFlippedX(true);

    const int crush = row.getInt("crush");
    const int action = row.getInt("action");
    // -1 loops at once and without end, 0 stands still, and a positive number is a loop count for
    // an animation that waits.
    if (action == -1) {
        decoration->runAction(stage::RepeatForever::create(stage::Animate::create(decorationAnimation(row))));
    } else if (action != 0) {
        stage::Animation* animation = decorationAnimation(row);
        // Checked before the cast below, where -2 would turn into a loop count of over four
        // billion.
        if (action < 0) {
            row.report("key \"action\": " + std::to_string(action) + " is no loop count; it plays once");
        } else {
            animation->setLoops(static_cast<unsigned>(action));
        }
        // Not run here, so no node holds it; the counted reference keeps it alive until it is
        // needed.
        pendingAnimations.emplace_back(stage::Animate::create(animation));
        animationPending = true;
    }

    // Other values leave the decoration as mere scenery: it is in the world but in neither list.
    if (crush == 1)
        brakeBlocks.push_back(decoration);
    else if (crush == 2)
        triggerBlocks.push_back(decoration);
}

void FirstPlay::placeCharacter(const stage::PlistRow& row) {
    const int number = row.getInt("npc");
    const int dialog = row.getInt("dialog");
    row.getString("name");
    stage::log("%02d npc joind", number);

    stage::RefPtr<Npc> character(Npc::create());
    if (!character)
        return;
    // The figure is fetched only after this call, for its size and for the flip. Both places
    // accept a character without one.
    character->initNpc(number, dialog);
    character->setPosition(stage::ScreenAnchors::center().x + static_cast<float>(row.getInt("pointX")),
                           static_cast<float>(row.getInt("pointY")));
    // the figure is centred on the node's position, as in chapter play
    if (stage::Sprite* figure = character->GetSprite())
        character->setContentSize(figure->getContentSize());
    character->setAnchorPoint(Vec2(0, 0));
    if (row.getInt("flip") == 1) {
        // the character node draws nothing of its own: its figure is what must face the other way
        character->setFlippedX(true);
        if (stage::Sprite* figure = character->GetSprite())
            figure->setFlippedX(true);
    }
    worldLayer->addChild(character, row.getInt("layer"));
    character->setNpcStand();
    character->getTalkDetail();
    npcs.push_back(character);
}
