// An NPC's talk: starting it, building and placing its bubbles, the buttons and the closing.

#include "game/actors/BubbleRoom.h"
#include "game/actors/Npc.h"
#include "game/actors/NpcAssets.h"
#include "game/actors/NpcBubbleLayout.h"
#include "game/actors/PopupLayer.h"
#include "game/core/Keys.h"
#include "stage/actions/Actions.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/text/Label.h"
#include "stage/text/TextLayout.h"
#include "stage/util/Log.h"
#include "stage/util/Random.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHeroSpeaker = 1;
constexpr int kFontSize = 36;
constexpr int kSideMargin = 50;
constexpr int kTopMargin = 160;
constexpr int kBubbleZ = 100;
constexpr int kBubbleOnFigureZ = 1;
// "iscg" 98: another NPC speaks; 92 to 97 and 99: the hero speaks
constexpr int kOtherNpcSpeaks = 98;

// The short pulse a bubble gives before it goes: a hold, a swell, and back.
struct ClosingPulse {
    float hold;
    float grow;
    float shrink;
};
constexpr ClosingPulse kAutoClose{0.08f, 0.08f, 0.06f};
constexpr ClosingPulse kButtonClose{0.03f, 0.04f, 0.02f};
constexpr float kButtonCloseWait = 0.25f;

bool heroSpeaks(int iscg) {
    return (iscg >= 92 && iscg <= 97) || iscg == 99;
}

stage::Color4B titleColor(int color) {
    // A missing "color" reads as 0 and gives black, like any other unlisted value. `showBubble`
    // uses the colour for both the title and the text.
    switch (color) {
    case 1:
        return {255, 255, 255, 255};
    case 2:
        return {0, 0, 255, 255};
    case 3:
        return {255, 127, 0, 255};
    default:
        return {0, 0, 0, 255};
    }
}

} // namespace

// Scans the list for rows of the current dialog. A type 1 row is shown at once, while a type 2 row
// is shown only if it is the piece that is due; the closing of that piece calls this method again
// for the next one.
void Npc::getTalkDetail() {
    if (isTalking) {
        stage::log("is talking is true");
        return;
    }
    // Once a main-line dialog has been heard, a randomly drawn dialog takes its place. A
    // conversation is marked as heard only with its last piece, so the pieces before it still come
    // from the original dialog.
    if (mainLine) {
        if (get(keys::npcDialog(npcNumber, npcDialog)) && npcNumber != kHeroSpeaker) {
            mainLineSeen = true;
            stage::log("create non-main dialog is %d", npcDialog);
        }
        if (mainLineSeen)
            setNpcDialog(stage::randomInt(10, 14));
    }

    // the list is held here: a bubble that closes at once must not pull it away mid-scan
    const stage::PlistList entries = talkList.rows();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const stage::PlistRow entry = entries.row(i);
        if (!entry.valid() || entry.getInt("dialog") != npcDialog)
            continue;
        // Blocks further calls from here on; `showBubble` takes it back if the bubble can't be
        // created.
        isTalking = true;
        const int type = entry.getInt("type");
        setNpcType(type);
        if (type == 1) {
            showBubble(entry);
        } else if (type == 2) {
            const int number = entry.getInt("talknumber");
            const int total = entry.getInt("talktotal");
            setNpcTalkTotal(total);
            if (talkTypeTime >= npcTalkTotal)
                continue;
            setNpcTalkNumber(number);
            // `talkTypeTime` counts the pieces already closed: after two of them, only the row
            // with "talknumber" 3 passes.
            if (number != talkTypeTime + 1)
                continue;
            stage::log("return npcNumber is %02d", npcTalkNumber);
            stage::log("return talkTypeTime is %02d", talkTypeTime);
            stage::log("talkType2 is begin");
            showBubble(entry);
        } else {
            entry.report("key \"type\": " + std::to_string(type) +
                         " is neither 1 nor 2; the NPC stays busy until it is set up again");
        }
    }
}

void Npc::showBubble(const stage::PlistRow& entry) {
    const std::string name = entry.getString("name");
    const std::string text = entry.getString("talking");
    const int uiid = entry.getInt("UIID");
    const float delay = entry.getFloat("delay");
    const int act = entry.getInt("act");
    const int btn = entry.getInt("btn");
    const int picture = entry.getInt("picture");
    setNpcCG(entry.getInt("iscg"));
    const stage::Color4B color = titleColor(entry.getInt("color"));

    std::string_view image = npcAssets::bubbleImages[0];
    if (uiid >= 1 && uiid <= static_cast<int>(npcAssets::bubbleImages.size()))
        image = npcAssets::bubbleImages[static_cast<std::size_t>(uiid - 1)];
    else
        entry.report("key \"UIID\": " + std::to_string(uiid) +
                     " is not 1, 2 or 3; the first bubble image serves");

    PopupLayer* popup = PopupLayer::create(std::string(image));
    if (!popup) {
        isTalking = false;
        return;
    }
    stopWaiting(); // the NPC set up anew while a bubble waited: that bubble is dropped
    talkPopup = popup;
    bubbleClosing = false;
    popup->setpopNpcDialog(npcDialog);
    popup->setTitle(name, kFontSize, color);
    popup->setActTime(delay);
    NpcToTalkAct(act);
    popup->setContentText(text, kFontSize, kSideMargin, kTopMargin,
                          stage::Color3B(color.r, color.g, color.b));
    hasPicture = picture >= 0;
    if (hasPicture)
        popup->addPicture(entry.getString("pic"));
    bubbleSize = getTalkingContentSize();
    if (!hasPicture)
        fitBubbleToText(popup, btn >= 0);
    popup->setContentSize(bubbleSize);
    waitPreferred = preferredPlace(entry, bubbleSize);
    if (hasPicture)
        popup->setPicturePosition(
            stage::Vec2(bubbleSize.width * 0.5f + static_cast<float>(entry.getInt("picx")),
                        static_cast<float>(entry.getInt("picy"))));

    if (npcTalkLayer) {
        waitHolder = npcTalkLayer;
        waitZ = kBubbleZ;
    } else {
        // an NPC without a table row has no figure; its bubble still shows and closes
        waitHolder = npcSprite ? static_cast<stage::Node*>(npcSprite) : this;
        waitZ = kBubbleOnFigureZ;
    }
    setNpcTalkType(popup);
    // Every place is under bubbles still open: this one waits for them to close and comes on then,
    // so the talk reads one bubble after another. Its buttons and its closing are set up now and
    // start when it shows (a node's actions wait for it to enter the stage), so it stays as long as
    // its entry says and posts its key after the ones it waited for.
    bubbleWaits = true;
    BubbleRoom::bubbleWaiting(popup);
    if (!showWaitingBubble())
        stage::log("bubble of npc %02d dialog %02d waits for the bubbles in its way to close", npcNumber,
                   npcDialog);
    popup->setSwallowTouches(bubblesHoldTouches || btn >= 0); // a question must be answered first

    if (btn >= 0) {
        popup->setCallbackFunc(this, &Npc::buttonCallback);
        popup->addButton(entry.getString("button"),
                         stage::Vec2(bubbleSize.width * 0.5f + static_cast<float>(entry.getInt("btnx")),
                                     static_cast<float>(entry.getInt("btny"))),
                         popup->getActTime(), 1);
        if (btn == 2) {
            popup->setCallbackFunc02(this, &Npc::buttonCallback02);
            popup->addButton(entry.getString("button2"),
                             stage::Vec2(bubbleSize.width * 0.5f + static_cast<float>(entry.getInt("btnx2")),
                                         static_cast<float>(entry.getInt("btny2"))),
                             popup->getActTime(), 2);
        }
        return;
    }

    set(keys::TalkingButtonChoice, true);
    if (npcType == 1) {
        if (mainLine)
            markMainLineHeard("line sign remove by type 1");
        closeBubble(delay, false, true);
    } else if (!lastPiece()) {
        closeBubble(delay, true, true);
    } else {
        if (mainLine)
            markMainLineHeard("line sign remove by type 2");
        stage::log("talking is play over,talking tatol is %d", talkTypeTime);
        talkTypeTime = -1;
        closeBubble(delay, false, true);
    }
}

stage::Vec2 Npc::preferredPlace(const stage::PlistRow& entry, stage::Size size) {
    const int iscg = npcCG;
    float x = 0;
    float y = 0;
    if (iscg == kOtherNpcSpeaks) {
        const int speaker = entry.getInt("npccg");
        stage::log("started npc chat");
        stage::log(npcType == 1 ? "talk case 1 set npc cg number is %d"
                                : "talk case 2 set npc cg number is %d",
                   speaker);
        setnpcCG(speaker);
        x = stage::ScreenAnchors::center().x + entry.getFloat("pointx");
        y = entry.getFloat("pointy");
        stage::log("cg98 npc posi x is %.f,y is %.f", static_cast<double>(talkPopup->getPositionX()),
                   static_cast<double>(talkPopup->getPositionY()));
    } else if (heroSpeaks(iscg)) {
        stage::log("started multi-people chat");
        setnpcCG(kHeroSpeaker);
        stage::log("set npc cg is %d", speakerCG);
        x = playerPosiX(playerPosi.x);
        y = playerPosi.y + size.height * 0.5f + 110;
    } else {
        getTalkingPosition();
        stage::log("auto set talking position");
        x = talkPosX;
        y = talkPosY;
    }
    return {x, y};
}

namespace {

std::vector<Npc*>& waitingNpcs() {
    static std::vector<Npc*> npcs;
    return npcs;
}

} // namespace

bool Npc::showWaitingBubble() {
    PopupLayer* popup = npcTalkType.get();
    if (!bubbleWaits || !popup || !waitHolder)
        return false;
    const NpcBubbleLayout::Placement placement = clearOfOthers(waitPreferred, bubbleSize);
    if (!placement.waitFor.empty()) {
        auto& npcs = waitingNpcs();
        if (std::find(npcs.begin(), npcs.end(), this) == npcs.end()) {
            npcs.push_back(this);
            // a closing bubble wakes the waiting ones at once; this looks again every frame for
            // bubbles that went some other way (their layer taken away)
            static int nextTag = 0x5b0b0000;
            waitPollTag = ++nextTag;
            stage::RefPtr<Npc> self(this);
            stage::Action* poll = stage::RepeatForever::create(
                stage::CallFunc::create([self] { stage::RefPtr<Npc>(self)->showWaitingBubble(); }));
            poll->setTag(waitPollTag);
            waitHolder->runAction(poll);
        }
        return false;
    }
    stopWaiting();
    popup->setTextPosition(static_cast<int>(placement.centre.x), static_cast<int>(placement.centre.y));
    waitHolder->addChild(popup, waitZ);
    return true;
}

void Npc::showWaitingBubbles() {
    // a bubble shown here may itself take a place another one wanted: the list is walked as it was
    const std::vector<Npc*> npcs = waitingNpcs();
    for (Npc* npc : npcs) {
        const auto& now = waitingNpcs();
        if (std::find(now.begin(), now.end(), npc) != now.end())
            npc->showWaitingBubble();
    }
}

void Npc::stopWaiting(bool stopPoll) {
    auto& npcs = waitingNpcs();
    const auto found = std::find(npcs.begin(), npcs.end(), this);
    if (found != npcs.end()) {
        npcs.erase(found);
        if (stopPoll && waitHolder)
            waitHolder->stopActionByTag(waitPollTag);
    }
    if (bubbleWaits && npcTalkType)
        BubbleRoom::bubbleStopsWaiting(npcTalkType.get());
    bubbleWaits = false;
}

// The size table guesses the lines from the number of characters, and leaves bubbles half empty:
// the text is laid out in the table's width instead, and the bubble made as tall as its lines (and
// as wide, when they are short and there are no buttons to keep apart).
void Npc::fitBubbleToText(PopupLayer* popup, bool buttons) {
    stage::Label* text = popup->getLabelContentText();
    if (!text)
        return;
    stage::TextStyle style;
    style.fontName = text->getSystemFontName();
    style.fontSize = text->getSystemFontSize();
    style.width = bubbleSize.width - static_cast<float>(kSideMargin);
    const stage::TextLayout layout = stage::TextLayout::build(text->getString(), style);
    if (!buttons) {
        float widest = static_cast<float>(layout.textWidth());
        if (stage::Label* title = popup->getLabelTitle())
            widest = std::max(widest, title->getContentSize().width);
        bubbleSize.width = std::max(300.0f, std::min(bubbleSize.width, std::ceil(widest) + kSideMargin + 4));
    }
    bubbleSize.height = NpcBubbleLayout::fittedHeight(static_cast<int>(layout.lines().size()),
                                                      static_cast<float>(layout.lineHeight()), buttons);
    popup->setContentMarginBottom(static_cast<int>(NpcBubbleLayout::textBottom(buttons)));
}

// The talk's rule gives a place above the speaker; it moves where it would cover the speaker's
// face, another open bubble or a HUD button, or run off the screen.
NpcBubbleLayout::Placement Npc::clearOfOthers(stage::Vec2 preferred, stage::Size size) {
    stage::Node* holder =
        npcTalkLayer ? npcTalkLayer : (npcSprite ? static_cast<stage::Node*>(npcSprite) : this);
    auto local = [holder](const stage::Rect& world) {
        const stage::Vec2 a = holder->convertToNodeSpace(world.origin);
        const stage::Vec2 b =
            holder->convertToNodeSpace(world.origin + stage::Vec2(world.size.width, world.size.height));
        return stage::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y));
    };
    NpcBubbleLayout::Surroundings around;
    around.area = local(stage::ScreenAnchors::visibleRect());
    const bool hero = npcNumber == kHeroSpeaker || heroSpeaks(npcCG);
    if (hero) {
        // the hero's figure, by its place in the play layer (the speech actor stands just over it)
        const stage::Vec2 at =
            (playerPosi.x != 0 || playerPosi.y != 0) ? playerPosi : getPosition() - stage::Vec2(0, 30);
        around.speaker = stage::Rect(at.x - 70, at.y - 95, 140, 200);
        around.hasSpeaker = holder == npcTalkLayer;
    } else if (npcCG != kOtherNpcSpeaks && npcSprite) {
        around.speaker = local(BubbleRoom::worldBox(npcSprite));
        around.hasSpeaker = true;
    }
    if (around.hasSpeaker) {
        // a speaker on a screen still to come: the band of that screen, not the one shown now
        const float mid = around.speaker.getMidY();
        const float step = NpcBubbleLayout::kScreenHeight;
        while (mid > around.area.getMaxY())
            around.area.origin.y += step;
        while (mid < around.area.getMinY())
            around.area.origin.y -= step;
    }
    for (const stage::Rect& r : BubbleRoom::hudButtons())
        around.avoid.push_back(local(r));
    const stage::Node* scene = holder;
    while (scene->getParent())
        scene = scene->getParent();
    for (const stage::Rect& r : BubbleRoom::openBubbles(npcTalkType.get(), scene))
        around.bubbles.push_back(local(r));
    return NpcBubbleLayout::place(preferred, size, around);
}

void Npc::closeBubble(float wait, bool thenNext, bool autoClose) {
    if (!talkPopup)
        return;
    const ClosingPulse pulse = autoClose ? kAutoClose : kButtonClose;
    // From now on `answer` ignores presses, so one bubble can't run two closings.
    bubbleClosing = true;
    // the closing bubble keeps its NPC alive: the scene may drop the NPC before the bubble is gone
    stage::RefPtr<Npc> self(this);
    auto* finish = stage::CallFuncN::create([self, thenNext](stage::Node* popup) {
        // A local reference holds the NPC through both calls, even if taking the bubble away
        // releases the captured one.
        stage::RefPtr<Npc> npc = self;
        // Has to come before `getTalkDetail`, which picks the next row by the count of finished
        // pieces.
        npc->remove(popup);
        if (thenNext)
            npc->getTalkDetail();
    });
    // A bubble closing by itself stays for its delay plus 1 s; with a delay of 2, the 0.22 s pulse
    // makes 3.22 s in all. After a button it is 0.25 + 0.09 = 0.34 s.
    stage::FiniteTimeAction* waitSteps =
        autoClose ? static_cast<stage::FiniteTimeAction*>(stage::Sequence::create(
                        stage::DelayTime::create(wait), stage::DelayTime::create(1.0f)))
                  : stage::DelayTime::create(wait);
    // The two scalings nearly cancel out: 1 / 0.95 followed by 1 / 1.05 leaves the bubble about
    // 0.25 % larger than before.
    talkPopup->runAction(stage::Sequence::create(waitSteps, stage::DelayTime::create(pulse.hold),
                                                 stage::ScaleBy::create(pulse.grow, 1 / 0.95f),
                                                 stage::ScaleBy::create(pulse.shrink, 1 / 1.05f), finish));
}

void Npc::markMainLineHeard(const char* how) {
    set(keys::npcDialog(npcNumber, npcDialog), true);
    // The marker belongs to the figure and may be gone once removed, so the pointer is cleared. A
    // later call then only writes the key.
    if (talkSign) {
        talkSign->removeFromParentAndCleanup(true);
        talkSign = nullptr;
        stage::log("%s", how);
    }
}

void Npc::buttonCallback(stage::Node*) {
    answer(true);
}

void Npc::buttonCallback02(stage::Node*) {
    answer(false);
}

// Shared by both buttons, which differ only in the stored choice and the extra log lines. The
// closing follows the same three cases as a bubble without buttons, but with the short wait and
// pulse.
void Npc::answer(bool first) {
    // a second touch while the bubble is already going would close it, and count its piece, twice
    if (!npcTalkType || bubbleClosing)
        return;
    set(keys::TalkingButtonChoice, first);
    if (!first) {
        stage::log("botton2 talkTypeTime is %02d", talkTypeTime);
        stage::log("botton2 npcTalkNumber is %02d", npcTalkNumber);
        stage::log("botton2 npcTalkTotal is %02d", npcTalkTotal);
    }
    if (npcType == 1) {
        closeBubble(kButtonCloseWait, false, false);
    } else if (npcType == 2 && !lastPiece()) {
        // `talkTypeTime` is left alone here; the closing counts the piece and then asks for the
        // next one.
        closeBubble(kButtonCloseWait, true, false);
    } else if (npcType == 2) {
        if (mainLine)
            markMainLineHeard("line sign remove by botton");
        // Logged before the reset below, so the number shown is the count of pieces closed so far.
        stage::log("talking is play over,talking tatol is %d", talkTypeTime);
        talkTypeTime = -1;
        closeBubble(kButtonCloseWait, false, false);
    }
}

stage::Size Npc::getTalkingContentSize() {
    // Call this once the bubble has its text and picture and `hasPicture` is up to date. Without a
    // bubble, the length and the picture size count as zero.
    const int length = talkPopup ? talkPopup->getTalkLength() : 0;
    const stage::Size picture = talkPopup ? talkPopup->getPicSize() : stage::Size();
    // The language is read at this moment, while the text comes from the list loaded earlier by
    // `initTalk`.
    return NpcBubbleLayout::contentSize(length, get(keys::currentLanguage), hasPicture, picture);
}
