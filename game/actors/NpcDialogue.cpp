// The parts of an NPC's talk that need no bubble: the dialogue file, the main-line marker and where
// a bubble goes.

#include "game/actors/FrameNamePattern.h"
#include "game/actors/Npc.h"
#include "game/actors/NpcAssets.h"
#include "game/actors/NpcBubbleLayout.h"
#include "game/core/Keys.h"
#include "game/core/Language.h"
#include "stage/actions/Actions.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/util/Log.h"

namespace {

constexpr int kHeroSpeaker = 1;
constexpr float kSignFrameDelay = 0.2f;

} // namespace

// Needs the number and dialog set first. NPC 1 has two files, chosen by dialog: 100 still reads
// file 1, 101 reads file 0.
void Npc::initTalk() {
    if (npcNumber == kHeroSpeaker)
        talkFileNumber = npcDialog > 100 ? 0 : 1;
    else
        talkFileNumber = npcNumber;
    const std::string path = Language::dialogueFile(talkFileNumber);
    talkList = stage::PropertyList::load(path);
    stage::log(path);
}

void Npc::MainLine() {
    initTalk();
    // Checked after loading, so the hero and an NPC without a figure still get their dialogue.
    if (npcNumber == kHeroSpeaker || !npcSprite)
        return;
    talkSign = stage::Sprite::create(std::string(npcAssets::talkSignImage));
    npcSprite->addChild(talkSign, 1);
    // The marker exists from here on but stays hidden unless an unheard main-line entry matches
    // the current dialog.
    talkSign->setVisible(false);

    const stage::PlistList entries = talkList.rows();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const stage::PlistRow entry = entries.row(i);
        if (!entry.valid() || entry.getInt("dialog") != npcDialog || entry.getInt("mainline") != 1)
            continue;
        mainLine = true;
        if (get(keys::npcDialog(npcNumber, npcDialog))) {
            mainLineSeen = true;
            continue;
        }
        auto* animation = stage::Animation::create();
        for (int k = 1; k <= npcAssets::talkSignFrames; ++k) {
            const std::optional<std::string> name = FrameNamePattern::apply(npcAssets::talkSignPattern, k);
            if (!name)
                break;
            // A picture that cannot be found is left out and the animation runs with the rest; all
            // eight make a 1.6 s cycle.
            if (stage::RefPtr<stage::SpriteFrame> frame = stage::Sprite::pictureNamed(*name))
                animation->addSpriteFrame(frame.get());
        }
        animation->setDelayPerUnit(kSignFrameDelay);
        // Several rows can match one dialog, so the loop started for an earlier row is stopped
        // before another begins.
        talkSign->stopAllActions();
        talkSign->setPosition(npcSprite->getContentSize().width * 0.5f,
                              npcSprite->getContentSize().height + 20);
        talkSign->setVisible(true);
        talkSign->runAction(stage::RepeatForever::create(stage::Animate::create(animation)));
    }
}

// Leaves `talkList` and the marker as they are; only `initTalk` and `MainLine` here refresh those.
void Npc::setDialog(int dialog) {
    setNpcDialog(dialog);
    talkTypeTime = 0;
}

// Reads `bubbleSize`, so the bubble's size must be settled first. The height is the node's own
// content size, not the figure's.
void Npc::getTalkingPosition() {
    const stage::Vec2 centre = NpcBubbleLayout::abovePosition(
        getPosition(), getContentSize().height, bubbleSize, stage::ScreenAnchors::visibleRect());
    talkPosX = centre.x;
    talkPosY = centre.y;
}

// Shares `bubbleSize` with `getTalkingPosition` and needs it set just the same.
float Npc::playerPosiX(float x) {
    return NpcBubbleLayout::clampX(x, bubbleSize.width, stage::ScreenAnchors::visibleRect());
}
