/*
 * Reads the chapter's setting file and turns its rows into characters, road blocks and coins.
 * createRoadBlock orders the rows and hands each to placeCharacter or placeBlock, and both pass a
 * plain move or turn to startOrPark, which runs it at once or keeps it in a list. The results
 * collect in MainGame's lists. Some of these belong together by index, so the order of placing
 * matters. level, chapter, maxBlock and playLayer must be set beforehand.
 */
#include "game/actors/FrameNamePattern.h"
#include "game/actors/Npc.h"
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "game/chapter/MainGameAssets.h"
#include "stage/actions/Actions.h"
#include "stage/data/PropertyList.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/scene/Sprite.h"
#include "stage/util/Log.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using stage::Vec2;

namespace {

// A frame animation longer than this is a content error, not an animation.
constexpr int kMaxAnimationFrames = 1000;

// The view is copied into a std::string because snprintf needs a null-terminated format, which a
// string_view does not promise.
std::string settingPath(int number) {
    char path[64];
    std::snprintf(path, sizeof path, std::string(mainGameAssets::settingFile).c_str(), number);
    return path;
}

// The frames named by `pattern` for start .. end - 1, 0.2 s each, back to the sprite's own frame at
// the end. A frame the sheets do not hold is logged and left out.
stage::Animate* frameAnimation(const stage::PlistRow& row) {
    const std::string pattern = row.getString("indexname");
    const int start = row.getInt("start");
    const int end = row.getInt("end");
    auto* animation = stage::Animation::create();
    animation->setDelayPerUnit(0.2f);
    animation->setRestoreOriginalFrame(true);
    // The pattern comes from content, so it is checked before a number is put into it. A bad one
    // gives an animation without frames, not null, so the callers can wrap the result in a repeat
    // without a test.
    if (!FrameNamePattern::isValid(pattern)) {
        row.report("key \"indexname\": \"" + pattern + "\" is not a frame pattern with one number");
        return stage::Animate::create(animation);
    }
    if (end - start > kMaxAnimationFrames) {
        row.report("keys \"start\"/\"end\": more than 1000 frames");
        return stage::Animate::create(animation);
    }
    // With start 1 and end 5 this takes frames 1 to 4, 0.8 s in all. If end is not above start, no
    // frame is added.
    for (int k = start; k < end; ++k) {
        const std::optional<std::string> name = FrameNamePattern::apply(pattern, k);
        if (!name)
            continue;
        if (auto* frame = stage::SpriteFrameCache::getInstance().findSpriteFrame(*name))
            animation->addSpriteFrame(frame);
        else
            row.report("key \"indexname\": no sprite frame \"" + *name + "\"");
    }
    return stage::Animate::create(animation);
}

// The move is relative: movex and movey are a distance from where the node stands when the action
// starts, not a target point.
stage::FiniteTimeAction* moveOf(const stage::PlistRow& row) {
    return stage::MoveBy::create(row.getFloat("time"),
                                 Vec2(static_cast<float>(row.getInt("movex")), static_cast<float>(row.getInt("movey"))));
}

stage::FiniteTimeAction* rotateOf(const stage::PlistRow& row) {
    return stage::RotateBy::create(row.getFloat("time"), static_cast<float>(row.getInt("rotate")));
}

// There and back again, for ever.
stage::Action* shuttle(stage::FiniteTimeAction* move) {
    // The reverse leg brings the node back, so it does not drift however long it runs. A move of
    // (100, 0) in 2 s makes a round of 4 s.
    return stage::RepeatForever::create(stage::Sequence::create(move, move->reverse()));
}

} // namespace

void MainGame::createRoadBlock() {
    // Level 3, chapter 2 gives 32 and so setting32.xml. The numbers stay distinct only while
    // chapter is a single digit: level 1, chapter 10 would share 20 with level 2, chapter 0.
    const int number = 10 * level + chapter;
    const std::string path = settingPath(number);
    stage::log("loading:%s", path.c_str());
    const stage::PropertyList rows = stage::PropertyList::load(path);

    // Block by block, in file order within a block: the rows are sorted once rather than the file
    // walked once per block number, so a "maxblock" of two billion cannot stall the chapter's start.
    std::vector<std::pair<int, size_t>> order;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int block = rows.row(i).getInt("block");
        if (block >= 0 && block < maxBlock)
            order.emplace_back(block, i);
    }
    // Stable, so rows of one block keep their file order: block numbers 1, 0, 1, 0 are placed as
    // rows 1, 3, 0, 2. This decides the indices in the lists and which coins fall within the
    // limit.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : order) {
        const stage::PlistRow row = rows.row(entry.second);
        if (row.getInt("npc") > 0)
            placeCharacter(row);
        else
            placeBlock(row);
    }
}

void MainGame::placeCharacter(const stage::PlistRow& row) {
    const int number = row.getInt("npc");
    const std::string name = row.getString("name");
    const int pointX = row.getInt("pointX");
    const int pointY = row.getInt("pointY");
    const int layer = row.getInt("layer");
    const int flip = row.getInt("flip");
    const int crush = row.getInt("crush");

    int dialog = row.getInt("dialog");
    if (row.getInt("talk") == 1) {
        const std::string judge = row.getString("judge");
        stage::log("npc judge key is %s", judge.c_str());
        // An unset flag switches to the second dialog. The choice comes first because the dialog
        // is part of the one-time key below.
        if (!get(keys::flag(judge)))
            dialog = row.getInt("dialog2");
    }
    stage::log("%02d npc joind,dialog is %02d", number, dialog);

    stage::RefPtr<Npc> character(Npc::create());
    if (!character)
        return;
    character->initNpc(number, dialog);
    // pointX counts from the middle of the screen, while pointY is used as it stands. With the
    // middle at 480, a pointX of -100 gives 380.
    character->setPosition(stage::ScreenAnchors::center().x + static_cast<float>(pointX), static_cast<float>(pointY));
    if (stage::Sprite* figure = character->GetSprite())
        character->setContentSize(figure->getContentSize());
    character->setAnchorPoint(Vec2(0, 0));
    if (flip == 1) {
        // the character node draws nothing of its own: its figure is what must face the other way
        character->setFlippedX(true);
        if (stage::Sprite* figure = character->GetSprite())
            figure->setFlippedX(true);
    }

    // A character that is not placed is dropped; its figure's animation, already running, goes with
    // it (a running action keeps its node alive).
    if (name.size() > 1) {
        // In a character's row the name is a condition, not a sprite frame as in placeBlock:
        // either this fixed word or the name of a flag that must be set. An empty or one-letter
        // name sets no condition.
        if (name == "onlyCreateOneTime") {
            stage::log("only create one time is true and npc number is %d", number);
            const NamedKey<bool> once = keys::oneTimeNpcDialog(number, dialog);
            stage::log("create bool is %s", once.name.c_str());
            if (get(once)) {
                stage::log("non-create one time npc %d", number);
                character->cleanup();
                return;
            }
            set(once, true);
            stage::log("create one time npc %d", number);
        } else if (!get(keys::flag(name))) {
            stage::log("non-create one time npc %d", number);
            character->cleanup();
            return;
        }
    }
    playLayer->addChild(character, layer);

    if (get(keys::VemoMemory))
        effects.sprAddGray(character->GetSprite());
    npcs.push_back(character);
    if (crush == 1) {
        character->setNpcTriggerStart(row.getInt("triggerstart"));
        character->setNpcTriggerEnd(row.getInt("triggerend"));
        crushNpcs.push_back(character);
        stage::log("there is a cursh npc %d.", number);
    }
    const int action = row.getInt("action");
    if (action == 1 || action == 2)
        startOrPark(character, row, action, waitNpcActions);
}

void MainGame::placeBlock(const stage::PlistRow& row) {
    const std::string name = row.getString("name");
    const int crush = row.getInt("crush");

    // Tested before the sprite is made, so a refused coin leaves no entry in any list.
    if (crush == 3 && bkCoins.size() >= kMaxCoins) {
        row.report("key \"crush\": a chapter holds at most 10 coins; this one is left out");
        return;
    }
    stage::RefPtr<stage::Sprite> block(stage::Sprite::createWithSpriteFrameName(name));
    if (!block)
        return;
    block->setPosition(stage::ScreenAnchors::center().x + static_cast<float>(row.getInt("pointX")),
                       static_cast<float>(row.getInt("pointY")));
    if (get(keys::VemoMemory))
        effects.sprAddGray(block);
    if (crush != 3)
        playLayer->addChild(block, row.getInt("layer"));
    if (row.getInt("flip") == 1)
        block->setFlippedX(true);

    const int action = row.getInt("action");
    // Filled by action 3 alone. A coin with another action stores null in `coinActions`, which
    // keeps that list as long as `bkCoins` and `coinValue`.
    stage::Action* coinAnimation = nullptr;
    switch (action) {
    case 1:
    case 2:
        startOrPark(block, row, action, waitBlockActions);
        break;
    case 3: {
        stage::Animate* animate = frameAnimation(row);
        // -1 repeats for ever. Other values are raised to at least 1 before the cast, as -2 would
        // turn into a huge unsigned count.
        stage::Action* run = row.getInt("loops") == -1
                                 ? static_cast<stage::Action*>(stage::RepeatForever::create(animate))
                                 : static_cast<stage::Action*>(stage::Repeat::create(
                                       animate, static_cast<unsigned>(std::max(1, row.getInt("loops")))));
        block->runAction(run);
        coinAnimation = run;
        break;
    }
    case 4: {
        // Move and turn run side by side as one action. There is no way back here, unlike actions
        // 1 and 5.
        auto* pair = stage::Spawn::create(moveOf(row), rotateOf(row));
        if (row.getInt("loops") == -1)
            block->runAction(stage::RepeatForever::create(pair));
        else
            block->runAction(pair);
        break;
    }
    case 5: {
        stage::Animate* animate = frameAnimation(row);
        stage::FiniteTimeAction* move = moveOf(row);
        if (row.getInt("loops") == -1) {
            // Two separate actions, so the frames loop at their own pace whatever the length of
            // the move.
            block->runAction(shuttle(move));
            block->runAction(stage::RepeatForever::create(animate));
        } else {
            block->runAction(move);
            block->runAction(animate);
        }
        break;
    }
    default:
        break;
    }

    if (crush == 1) {
        if (row.getInt("deadline") > 0) {
            // The fog point goes with the block's place in `crushBlocks`: the lights that follow the
            // block read it by that index.
            const size_t index = crushBlocks.size();
            if (index < fogPoint.size()) {
                fogPoint[index] = Vec2(static_cast<float>(row.getInt("dex")), static_cast<float>(row.getInt("dey")));
                stage::log("fogPoint[%02d] is x = %02.2f,y = %02.2f", static_cast<int>(index),
                           static_cast<double>(fogPoint[index].x), static_cast<double>(fogPoint[index].y));
            } else {
                row.report("key \"deadline\": a chapter holds at most 10 road blocks with fog points");
            }
        }
        crushBlocks.push_back(block);
    } else if (crush == 2) {
        waitBlocks.push_back(block);
    } else if (crush == 3) {
        int value = row.getInt("value");
        // 999 is a marker, not an amount: the coin counts as 50 and keeps 999 as its tag, by which
        // it can still be told apart.
        if (value == 999) {
            value = 50;
            block->setTag(999);
        }
        coinValue.push_back(value);
        coinActions.emplace_back(coinAnimation);
        bkCoins.push_back(block);
    }
    blocks.push_back(block);
}

void MainGame::startOrPark(stage::Node* target, const stage::PlistRow& row, int action,
                           std::vector<stage::RefPtr<stage::Action>>& parked) {
    const bool forever = row.getInt("loops") == -1;
    stage::Action* built = nullptr;
    if (action == 1) {
        stage::FiniteTimeAction* move = moveOf(row);
        built = forever ? shuttle(move) : move;
    } else {
        stage::FiniteTimeAction* rotate = rotateOf(row);
        built = forever ? static_cast<stage::Action*>(stage::RepeatForever::create(rotate)) : rotate;
    }
    // A parked action is stored without its target, so only its place in the list, which follows
    // the order of the rows, links it to a node. `blocksWaiting` is set for characters as well as
    // blocks.
    if (row.getInt("startact") != 0) {
        blocksWaiting = true;
        parked.emplace_back(built);
        if (action == 2 && &parked == &waitBlockActions)
            stage::log("BKact is true");
        return;
    }
    target->runAction(built);
}

void MainGame::cleanup() {
    // A coin's animation starts when its row is read, but the coin enters the tree only when it is
    // laid (and a collected one never is). A running action keeps its node alive: stop the coins
    // left outside, or each would outlive the scene.
    for (auto& coin : bkCoins)
        if (coin && !coin->getParent())
            coin->cleanup();
    // The loop passed over coins that have a parent, as they already belong to a node tree. The
    // base class then does the layer's own clean-up.
    Layer::cleanup();
}
