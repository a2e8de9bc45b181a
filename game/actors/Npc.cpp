/*
 * Builds an NPC's sprite from its rows in the animation table and plays its stand, talk and act
 * animations on it. The NPC number is the key to it all: `initNpc` sets it, and each later action
 * looks the table up again with it. Every animation ends in `actAdd`, which puts the NPC back to
 * standing, so a finished stand also starts itself anew. When a speech bubble closes, `remove`
 * clears the talk state, takes the bubble off the stage and lets waiting bubbles try again.
 */
#include "game/actors/Npc.h"

#include "game/actors/NpcAnimationTable.h"
#include "game/actors/NpcAssets.h"
#include "stage/actions/Actions.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/util/Log.h"

#include <limits>
#include <vector>

namespace {

constexpr float kFrameDelay = 0.2f;
constexpr float kTintTime = 1.5f;
constexpr std::uint8_t kDarkOpacity = 199;
// the hero's own speech actor: no shadow, no marker, no return to standing
constexpr int kHeroSpeaker = 1;

// The ranges include both ends: 11 and 14 pass, while 12, 13, 18 to 20, 38, 80 to 91, negative
// keys and anything above 99 do not.
bool postable(int key) {
    return (key >= 0 && key <= 11) || (key >= 14 && key <= 17) || (key >= 21 && key <= 37) ||
           (key >= 39 && key <= 79) || (key >= 92 && key <= 99);
}

} // namespace

Npc* Npc::create() {
    return stage::createWithInit<Npc>();
}

Npc::~Npc() {
    stopWaiting(false);
    // the bubble does not retain its receivers: one still up must not call back into a gone NPC
    if (npcTalkType) {
        npcTalkType->setCallbackFunc<Npc>(nullptr, nullptr);
        npcTalkType->setCallbackFunc02<Npc>(nullptr, nullptr);
    }
}

bool Npc::initNpc(int number, int dialog) {
    // The reset must come first, since it also zeroes the number and dialogue set next, and the
    // table lookup below reads that number.
    dataClear();
    setNpcNumber(number);
    setNpcDialog(dialog);
    for (const NpcAnimationRow& row : NpcAnimationTable::find(npcNumber)) {
        const std::optional<std::string> first =
            NpcAnimationTable::frameName(row.stand.name, row.stand.start);
        // A refused name pattern still gives an empty sprite, so the NPC has something to run
        // actions on. If creation itself fails the row is passed over, and the methods that use
        // the sprite check it for null.
        npcSprite = first ? stage::Sprite::createWithSpriteFrameName(*first) : stage::Sprite::create();
        if (!npcSprite)
            continue;
        addChild(npcSprite);
        npcSprite->setPosition(0, 0);
        MainLine();
        setNpcStand();
    }
    return true;
}

void Npc::dataClear() {
    setNpcNumber(0);
    setNpcDialog(0);
    setNpcType(0);
    setNpcTalkTotal(0);
    setNpcTalkNumber(0);
    setNpcActBegin(NpcActNumber::None);
    setNpcCG(0);
    talkTypeTime = 0;
    isTalking = false;
    mainLineSeen = false;
    mainLine = false;
}

void Npc::setAction(int start, int end, int loops, const char* nameFormat) {
    if (!npcSprite)
        return;
    // The previous sequence has to go before a new one starts, or its closing call to `actAdd`
    // would cut the new animation short.
    stopAction();

    auto* animation = stage::Animation::create();
    auto& cache = stage::SpriteFrameCache::getInstance();
    const std::string pattern = nameFormat ? nameFormat : "";
    // Widened before subtracting, so extreme table values cannot overflow an int. A start of 1
    // with a huge end stops at 1 + kMaxFrames, which is below that end and so fits as well.
    const int last = static_cast<long long>(end) - start > NpcAnimationTable::kMaxFrames
                         ? start + NpcAnimationTable::kMaxFrames
                         : end;
    // The end is exclusive: start 1 and end 4 play frames 1, 2 and 3. A refused pattern would be
    // refused for every number, so it is logged once and ends the loop; a frame the cache does not
    // return is merely left out.
    for (int k = start; k < last; ++k) {
        const std::optional<std::string> name = NpcAnimationTable::frameName(pattern, k);
        if (!name) {
            stage::log("npc %03d: frame-name pattern \"%s\" refused", npcNumber, pattern.c_str());
            break;
        }
        if (stage::SpriteFrame* frame = cache.getSpriteFrameByName(*name))
            animation->addSpriteFrame(frame);
    }
    animation->setDelayPerUnit(kFrameDelay);
    animation->setRestoreOriginalFrame(true);
    // the table's -1 is the largest count there is: a loop nobody outlasts
    animation->setLoops(static_cast<unsigned>(loops));

    currentAnimate = stage::Animate::create(animation);
    npcSprite->runAction(
        stage::Sequence::create(currentAnimate.get(), stage::CallFunc::create([this] { actAdd(); })));
    npcShadow();
}

void Npc::setNpcStand() {
    // With several rows for one number, each `setAction` stops the one before, so the last row's
    // animation is the one that stays.
    for (const NpcAnimationRow& row : NpcAnimationTable::find(npcNumber)) {
        setAction(row.stand.start, row.stand.end, row.stand.loops, row.stand.name.c_str());
        setNpcActBegin(NpcActNumber::Stand);
    }
}

void Npc::playAnimation(const char* which) {
    const std::string kind = which;
    for (const NpcAnimationRow& row : NpcAnimationTable::find(npcNumber)) {
        // Any name other than "talk" or "act01" selects act02. A row without the chosen animation
        // is logged and leaves the current one playing.
        const std::optional<NpcAnimation>& anim = kind == "talk"    ? row.talk
                                                  : kind == "act01" ? row.act01
                                                                    : row.act02;
        if (!anim) {
            stage::log("number %03d is not %s action", npcNumber, which);
            continue;
        }
        setAction(anim->start, anim->end, anim->loops, anim->name.c_str());
        setNpcActBegin(kind == "talk"    ? NpcActNumber::Talk
                       : kind == "act01" ? NpcActNumber::Act01
                                         : NpcActNumber::Act02);
    }
}

void Npc::setNpcTalkTo() {
    playAnimation("talk");
}

void Npc::setNpcAct01() {
    playAnimation("act01");
}

void Npc::setNpcAct02() {
    playAnimation("act02");
}

void Npc::NpcToTalkAct(int act) {
    switch (act) {
    case 1:
        setNpcStand();
        break;
    case 2:
        setNpcTalkTo();
        break;
    case 3:
        setNpcAct01();
        break;
    case 4:
        setNpcAct02();
        break;
    default:
        break;
    }
}

void Npc::actAdd() {
    if (npcNumber == kHeroSpeaker)
        return;
    setNpcStand();
}

void Npc::stopAction() {
    if (npcSprite)
        npcSprite->stopAllActions();
}

void Npc::npcShadow() {
    // Runs after each animation start but adds the shadow only once.
    if (shadow || npcNumber == kHeroSpeaker || !npcSprite)
        return;
    shadow = stage::Sprite::createWithSpriteFrameName(std::string(npcAssets::shadowFrame));
    if (!shadow)
        return;
    // Placed in the sprite's own space, centred across its width and 14 units up from its bottom
    // edge.
    shadow->setPosition(npcSprite->getContentSize().width * 0.5f, 14);
    npcSprite->addChild(shadow, -1);
}

void Npc::setColor1() {
    if (!npcSprite)
        return;
    // Tint and fade run side by side, ending black at opacity 199 of 255 after 1.5 seconds;
    // `setColor2` brings back full colour and opacity over the same time.
    npcSprite->runAction(stage::Spawn::create(stage::TintTo::create(kTintTime, 0, 0, 0),
                                              stage::FadeTo::create(kTintTime, kDarkOpacity)));
}

void Npc::setColor2() {
    if (!npcSprite)
        return;
    npcSprite->runAction(stage::Spawn::create(stage::TintTo::create(kTintTime, 255, 255, 255),
                                              stage::FadeIn::create(kTintTime)));
}

void Npc::transport(int npckey) {
    stage::log("npckey = %02d", npckey);
    // A key outside the accepted ranges leaves the previous `npcKeys` in place.
    if (postable(npckey))
        npcKeys = npckey;
}

void Npc::remove(stage::Node* popup) {
    if (npcType == 2)
        ++talkTypeTime;
    setnpcCG(0);
    setNpcTalkType(nullptr);
    isTalking = false;
    bubbleClosing = false;
    transport(getNpcCG());
    // Compared before the removal below, which may release the last reference to the bubble.
    if (popup == talkPopup)
        talkPopup = nullptr;
    if (popup)
        popup->removeFromParentAndCleanup(true);
    stage::log("remove talkTypeTime is %02d", talkTypeTime);
    // Comes last because a bubble that is no longer running drops out of the rectangles
    // `BubbleRoom` reports, which frees its place.
    showWaitingBubbles(); // a bubble held back for this one may have its place now
}
