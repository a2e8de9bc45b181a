#include "game/dev/ActorsShowcase.h"

#include "game/actors/Hero.h"
#include "game/actors/HeroAnimationTable.h"
#include "game/actors/HeroAssets.h"
#include "game/actors/Npc.h"
#include "game/actors/NpcAnimationTable.h"
#include "game/actors/NpcAssets.h"
#include "game/actors/Platformer.h"
#include "game/actors/PopupLayer.h"
#include "game/dev/ActorsShowcaseAssets.h"
#include "game/core/Keys.h"
#include "game/app/LoadingAssets.h"
#include "stage/data/PropertyList.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/scene/LayerColor.h"
#include "stage/scene/Scene.h"
#include "stage/text/Label.h"
#include "stage/util/Log.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

using stage::ScreenAnchors;
using stage::Vec2;

namespace {

constexpr float kFrameDelay = 0.2f;
// each action shows long enough to be read, and endless loops (the stand) give way to the next
constexpr float kShortestAction = 1.2f;
constexpr float kLongestAction = 2.4f;
constexpr float kPauseBetweenTalks = 0.8f;
constexpr int kCaptionSize = 20;
const stage::Color4B kCaptionColor{30, 40, 70, 255};

// The hero's speech actor and the lines of its second dialogue file that make the conversation:
// two questions, each followed by the line its answer calls for.
constexpr int kHeroSpeechNpc = 1;
constexpr int kFirstQuestion = 300;
constexpr int kSecondQuestion = 301;
constexpr int kReplyToFirstButton = 307;
constexpr int kReplyToSecondButton = 308;
// The hero's speech actor is as tall as the hero's frames; its bubble sits by that height.
const stage::Size kSpeakerSize{160, 209};

struct PlatformShow {
    EventPlat kind;
    const char* name;
    float speed;
    Direction dir;
};

// One platform of every moving kind, in the order of their frames in the showcase's table.
constexpr PlatformShow kPlatforms[] = {
    {PlatMove, "1 PlatMove", 160, DirRight},          {PlatFloat, "2 PlatFloat", 160, DirRight},
    {PlatShortMove, "3 PlatShortMove", 140, DirLeft}, {PlatLoop, "4 PlatLoop", 180, DirLeft},
    {PlatBlink, "5 PlatBlink", 120, DirRight},        {PlatOpacity, "6 PlatOpacity", 200, DirLeft},
};
static_assert(std::size(kPlatforms) == showcaseAssets::platformFrames.size());
constexpr float kBobRate = 0.3f;
constexpr int kPlatformTopZ = 10;
constexpr int kShortMoveMargin = 90;
constexpr float kFirstRowY = 80;
constexpr float kRowPitch = 78;
// the ledges of the heroes, over the top row of platforms
constexpr float kLedgeAboveTopRow = 110;

// the heroes either side of the characters' ledge
constexpr float kHeroSpacing = 220;

const char* const kNpcActNames[] = {"", "setNpcStand", "setNpcTalkTo", "setNpcAct01", "setNpcAct02"};
constexpr int kLastNpcAct = 4;

const std::map<int, const char*> kActionNames = {
    {1, "setStand"},          {2, "setStartJumpUp"},     {3, "setJumpUp"},        {4, "setDead"},
    {5, "setJumpEnd"},        {6, "setUncoverEyes"},     {7, "setFailed"},        {10, "setComboJumpEnd"},
    {11, "setComboJump"},     {12, "setComboJump02"},    {15, "setBlink"},        {16, "setWave"},
    {17, "setLook"},          {18, "setSitDown"},        {19, "setGetDown"},      {20, "setTalk"},
    {21, "setRotate"},        {22, "setCurtainCall"},    {23, "setRemoveMask"},   {24, "setThumbsup"},
    {25, "setFfkStand"},      {26, "setFfkJump"},        {30, "setCoverEyes"},    {41, "setSpecailJumpEnd"},
    {43, "setJumpUpRight"},   {44, "setJumpUpLeft"},     {53, "setJumpEndRight"}, {57, "setJumpEndLeft"},
    {61, "setJumpUpAccLeft"}, {62, "setJumpUpAccRight"},
};

stage::Label* caption(const std::string& text, int size = kCaptionSize) {
    auto* label = stage::Label::createWithSystemFont(text, "Arial", static_cast<float>(size));
    if (!label)
        return nullptr;
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setTextColor(kCaptionColor);
    return label;
}

// How long the showcase lets one animation play: all of it, kept between the two bounds. A count
// of -1 (or any other below one) is an endless loop.
float holdTime(int start, int end, int loops) {
    // 64-bit: the table may hold any integers
    const float frames = static_cast<float>(std::max(0LL, static_cast<long long>(end) - start));
    const float length = loops < 1 ? kLongestAction : frames * kFrameDelay * static_cast<float>(loops);
    return std::clamp(length, kShortestAction, kLongestAction);
}

float holdTime(int set, int type) {
    float longest = kShortestAction;
    for (const HeroAnimation& row : HeroAnimationTable::find(set, type))
        longest = std::max(longest, holdTime(row.start, row.end, row.loops));
    return longest;
}

// The animation `act` (1 stand to 4 second action) of a table row; none when the row lacks it.
std::optional<NpcAnimation> npcAnimation(const NpcAnimationRow& row, int act) {
    switch (act) {
    case 1:
        return row.stand;
    case 2:
        return row.talk;
    case 3:
        return row.act01;
    case 4:
        return row.act02;
    default:
        return std::nullopt;
    }
}

} // namespace

stage::Scene* ActorsShowcase::createScene() {
    auto* layer = ActorsShowcase::create();
    auto* scene = layer ? stage::Scene::create() : nullptr;
    if (!scene)
        return nullptr;
    scene->setName(actorsSceneName);
    scene->addChild(layer);
    return scene;
}

ActorsShowcase* ActorsShowcase::create() {
    return stage::createWithInit<ActorsShowcase>();
}

bool ActorsShowcase::init() {
    if (!Layer::init())
        return false;

    // opened on its own the showcase has no loading scene before it to fill the frame cache
    auto& frames = stage::SpriteFrameCache::getInstance();
    for (auto sheet : loadingAssets::sheets)
        if (!frames.isSpriteFramesWithFileLoaded(std::string(sheet)))
            frames.addSpriteFramesWithFile(std::string(sheet));

    const stage::Rect visible = ScreenAnchors::visibleRect();
    if (auto* sky = stage::LayerColor::create(stage::Color4B(186, 220, 240, 255), visible.size.width,
                                              visible.size.height)) {
        sky->setPosition(ScreenAnchors::leftBottom());
        addChild(sky, -10);
    }

    buildPlatforms();
    buildHeroes();
    buildSpeaker();

    status = caption("");
    if (status) {
        status->setPosition(ScreenAnchors::bottom() + Vec2(0, 24));
        addChild(status, 20);
    }

    schedule(&ActorsShowcase::tick);
    startTalk(kFirstQuestion);
    return true;
}

std::vector<int> ActorsShowcase::heroActionTypes(int set) {
    std::vector<int> types;
    const stage::PropertyList table = stage::PropertyList::load(heroAssets::animationTable);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const stage::PlistRow row = table.row(i);
        if (!row.valid() || row.getInt("number") != set || row.getInt("start") <= 0)
            continue;
        const int type = row.getInt("type");
        // a type whose rows the hero cannot play (a broken frame pattern) would only show a still
        if (std::find(types.begin(), types.end(), type) == types.end() &&
            !HeroAnimationTable::find(set, type).empty())
            types.push_back(type);
    }
    return types;
}

std::vector<int> ActorsShowcase::npcNumbers() {
    std::vector<int> numbers;
    const stage::PropertyList table = stage::PropertyList::load(npcAssets::animationTable);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const stage::PlistRow row = table.row(i);
        if (!row.valid())
            continue;
        const int number = row.getInt("number");
        if (number != kHeroSpeechNpc && std::find(numbers.begin(), numbers.end(), number) == numbers.end())
            numbers.push_back(number);
    }
    return numbers;
}

std::string ActorsShowcase::heroActionName(int type) {
    const auto found = kActionNames.find(type);
    return found != kActionNames.end() ? std::string(found->second) : "type " + std::to_string(type);
}

void ActorsShowcase::buildPlatforms() {
    const float bottom = ScreenAnchors::bottom().y;
    const float cx = ScreenAnchors::center().x;
    float y = bottom + kFirstRowY;
    for (std::size_t i = 0; i < std::size(kPlatforms); ++i) {
        const PlatformShow& show = kPlatforms[i];
        const Vec2 start(show.kind == PlatFloat ? cx : cx + (show.dir == DirRight ? -120.0f : 120.0f), y);
        Platformer* platform =
            Platformer::createWithSpeed(show.speed, std::string(showcaseAssets::platformFrames[i]), start,
                                        show.dir, show.kind, JumpNone, 1, kBobRate);
        y += kRowPitch;
        if (!platform)
            continue;
        if (show.kind == PlatShortMove) {
            platform->setSMLeft(kShortMoveMargin);
            platform->setSMRight(kShortMoveMargin);
        }
        // the label rides on the platform, so it follows every turn and wrap
        if (auto* label = caption(show.name)) {
            label->setPosition(platform->getPlatWidth() * 0.5f, platform->getPlatHeight() + 6);
            platform->addChild(label, 2);
        }
        // a lower row draws over the one above it, so the art hanging under a platform never hides the
        // label of the row beneath
        addChild(platform, kPlatformTopZ - static_cast<int>(platforms.size()));
        platforms.push_back(platform);
    }
}

void ActorsShowcase::buildHeroes() {
    const float cx = ScreenAnchors::center().x;
    const float standY = ScreenAnchors::bottom().y + kFirstRowY + kRowPitch * 5 + kLedgeAboveTopRow;
    const struct {
        heroNames set;
        float dx;
        const char* title;
    } heroes[] = {{HeroPlain, -kHeroSpacing, "hero set 1"}, {HeroMasked, kHeroSpacing, "hero set 2"}};

    for (const auto& show : heroes) {
        const float x = cx + show.dx;
        // a platform that stands still (kind 0) under each hero
        if (Platformer* ledge =
                Platformer::createWithSpeed(0, std::string(showcaseAssets::ledgeFrame), Vec2(x, standY),
                                            DirRight, static_cast<EventPlat>(0), JumpNone, 1, 0)) {
            addChild(ledge, kPlatformTopZ + 1);
        }
        Hero* hero = Hero::create();
        if (!hero)
            continue;
        hero->initHero(show.set);
        hero->setStand();
        hero->setPosition(x, standY + 100);
        addChild(hero, kPlatformTopZ + 2);

        HeroTrack track;
        track.hero = hero;
        track.set = show.set;
        track.types = heroActionTypes(show.set);
        if (track.types.empty())
            stage::log("actors: no actions of hero set %d in %s", static_cast<int>(show.set),
                       std::string(heroAssets::animationTable).c_str());
        track.caption = caption(std::string(show.title));
        if (track.caption) {
            track.caption->setPosition(x, standY - 45);
            addChild(track.caption, kPlatformTopZ + 3);
        }
        heroTracks.push_back(track);
    }
    for (HeroTrack& track : heroTracks)
        startAction(track);
    buildNpcStage(cx, standY);
}

void ActorsShowcase::buildNpcStage(float x, float standY) {
    if (Platformer* ledge =
            Platformer::createWithSpeed(0, std::string(showcaseAssets::ledgeFrame), Vec2(x, standY), DirRight,
                                        static_cast<EventPlat>(0), JumpNone, 1, 0))
        addChild(ledge, kPlatformTopZ + 1);
    npcTrack.at = Vec2(x, standY);
    npcTrack.numbers = npcNumbers();
    npcTrack.caption = caption("");
    if (npcTrack.caption) {
        npcTrack.caption->setPosition(x, standY - 45);
        addChild(npcTrack.caption, kPlatformTopZ + 3);
    }
    if (npcTrack.numbers.empty()) {
        stage::log("actors: no characters in %s", std::string(npcAssets::animationTable).c_str());
        if (npcTrack.caption)
            npcTrack.caption->setString("no characters");
        return;
    }
    showNpc();
}

void ActorsShowcase::showNpc() {
    if (npcTrack.npc)
        npcTrack.npc->removeFromParentAndCleanup(true);
    npcTrack.npc = Npc::create();
    npcTrack.act = 0;
    // a character without a single animation still holds the ledge for one short turn
    npcTrack.left = kShortestAction;
    if (!npcTrack.npc)
        return;
    const int number = npcTrack.numbers[npcTrack.index];
    npcTrack.npc->initNpc(number, 0);
    stage::Size size;
    if (stage::Sprite* figure = npcTrack.npc->GetSprite()) {
        size = figure->getContentSize();
        npcTrack.npc->setContentSize(size);
    }
    // the figure sits at the node's origin, which its content size moves half a figure down and
    // left of the node's position: the feet go on the ledge, the figure centred over it
    npcTrack.npc->setPosition(npcTrack.at + Vec2(size.width * 0.5f, size.height));
    addChild(npcTrack.npc, kPlatformTopZ + 2);
    if (npcTrack.caption)
        npcTrack.caption->setString("npc " + std::to_string(number));
    startNpcAct();
}

bool ActorsShowcase::startNpcAct() {
    const int number = npcTrack.numbers[npcTrack.index];
    const std::vector<NpcAnimationRow> rows = NpcAnimationTable::find(number);
    if (rows.empty() || !npcTrack.npc)
        return false;
    // the last row is the one the figure shows; an animation it lacks is passed over
    while (++npcTrack.act <= kLastNpcAct) {
        const std::optional<NpcAnimation> animation = npcAnimation(rows.back(), npcTrack.act);
        if (!animation)
            continue;
        npcTrack.left = holdTime(animation->start, animation->end, animation->loops);
        npcTrack.npc->NpcToTalkAct(npcTrack.act);
        if (npcTrack.caption)
            npcTrack.caption->setString("npc " + std::to_string(number) + " " + kNpcActNames[npcTrack.act]);
        return true;
    }
    return false;
}

void ActorsShowcase::stepNpc(float dt) {
    if (npcTrack.numbers.empty())
        return;
    npcTrack.left -= dt;
    if (npcTrack.left > 0 || startNpcAct())
        return;
    npcTrack.index = (npcTrack.index + 1) % npcTrack.numbers.size();
    showNpc();
}

void ActorsShowcase::buildSpeaker() {
    speaker = Npc::create();
    if (!speaker)
        return;
    speaker->initNpc(kHeroSpeechNpc, kFirstQuestion);
    if (stage::Sprite* figure = speaker->GetSprite()) {
        speaker->setContentSize(figure->getContentSize());
        // the hero on the ledge is the one who speaks: his speech actor stays unseen beside him
        figure->setVisible(false);
    } else {
        // without a row in the NPC table there is no figure, and the figure is what loads the file
        speaker->setContentSize(kSpeakerSize);
        speaker->initTalk();
    }
    const Vec2 at = heroTracks.empty() ? ScreenAnchors::center() : heroTracks.front().hero->getPosition();
    speaker->setPosition(at);
    speaker->setPlayerPosi(at);
    speaker->setnpcTalkLayer(this);
    addChild(speaker, 2);
}

void ActorsShowcase::tick(float dt) {
    for (Platformer* platform : platforms)
        platform->update(dt);
    for (HeroTrack& track : heroTracks)
        stepHero(track, dt);
    stepNpc(dt);
    stepConversation(dt);
}

void ActorsShowcase::stepHero(HeroTrack& track, float dt) {
    if (track.types.empty())
        return;
    track.left -= dt;
    if (track.left > 0)
        return;
    track.next = (track.next + 1) % track.types.size();
    startAction(track);
}

void ActorsShowcase::startAction(HeroTrack& track) {
    if (track.types.empty() || !track.hero) {
        if (track.caption)
            track.caption->setString("hero set " + std::to_string(track.set) + ": no actions");
        return;
    }
    const int type = track.types[track.next];
    track.left = holdTime(track.set, type);
    // the animation itself, whatever the jump state: the state machine has its own tests
    track.hero->actionScreen(type);
    if (track.caption)
        track.caption->setString(std::to_string(type) + " " + heroActionName(type));
}

void ActorsShowcase::startTalk(int dialog) {
    currentDialog = dialog;
    talking = false;
    hasButtons = false;
    buttonsLogged = false;
    talkClock = 0;
    if (!speaker)
        return;
    speaker->setDialog(dialog);
    speaker->getTalkDetail();
    if (!speaker->getIsTalking()) {
        stage::log("actors: npc %02d has no dialog %d to speak; the conversation stops", kHeroSpeechNpc,
                   dialog);
        showStatus("no dialog " + std::to_string(dialog));
        currentDialog = 0;
        return;
    }
    talking = true;
    PopupLayer* popup = speaker->getTalkPopup();
    hasButtons = popup && popup->getHasButton();
    stage::log("actors: npc %02d speaks dialog %d%s", kHeroSpeechNpc, dialog,
               hasButtons ? " and waits for an answer" : "");
    showStatus("dialog " + std::to_string(dialog) + (hasButtons ? ": waiting for an answer" : ""));
}

void ActorsShowcase::stepConversation(float dt) {
    if (!speaker)
        return;
    if (!talking) {
        if (nextDialog == 0)
            return;
        pause -= dt;
        if (pause <= 0) {
            const int dialog = nextDialog;
            nextDialog = 0;
            startTalk(dialog);
        }
        return;
    }

    talkClock += dt;
    PopupLayer* popup = speaker->getTalkPopup();
    if (hasButtons && !buttonsLogged && popup && talkClock >= popup->getActTime() + 0.3f) {
        // where the buttons ended up on screen, for scripted touches
        buttonsLogged = true;
        std::string where;
        if (stage::Node* bubble = popup->getSprite9BackGround()) {
            for (int tag : {1, 2}) {
                if (stage::Node* button = bubble->getChildByTag(tag)) {
                    const Vec2 p = bubble->convertToWorldSpace(button->getPosition());
                    char text[64];
                    std::snprintf(text, sizeof text, "%s(%.0f, %.0f)", where.empty() ? "" : " and ",
                                  static_cast<double>(p.x), static_cast<double>(p.y));
                    where += text;
                }
            }
        }
        stage::log("actors: dialog %d buttons at %s", currentDialog, where.c_str());
    }
    if (!speaker->getIsTalking())
        talkEnded();
}

void ActorsShowcase::talkEnded() {
    talking = false;
    const int key = speaker->getNpcKeys();
    // the key is consumed as a scene would, so the next talk's key is not mistaken for this one's
    speaker->setNpcKeys(0);
    if (hasButtons) {
        const bool first = get(keys::TalkingButtonChoice);
        ++answers;
        stage::log("actors: dialog %d answered with the %s button, key %d, TalkingButtonChoice %s",
                   currentDialog, first ? "first" : "second", key, first ? "true" : "false");
        showStatus("dialog " + std::to_string(currentDialog) + " answered: " + (first ? "first" : "second") +
                   " button, key " + std::to_string(key));
        nextDialog = first ? kReplyToFirstButton : kReplyToSecondButton;
    } else {
        stage::log("actors: dialog %d closed, key %d", currentDialog, key);
        nextDialog = answers % 2 == 1 ? kSecondQuestion : kFirstQuestion;
    }
    pause = kPauseBetweenTalks;
}

void ActorsShowcase::showStatus(const std::string& text) {
    if (status)
        status->setString(text);
}
