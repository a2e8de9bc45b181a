#pragma once

#include "game/actors/NpcBubbleLayout.h"
#include "game/actors/PopupLayer.h"
#include "stage/actions/Animate.h"
#include "stage/base/RefPtr.h"
#include "stage/base/Size.h"
#include "stage/base/Vec2.h"
#include "stage/data/PropertyList.h"
#include "stage/scene/Sprite.h"

#include <string>

namespace stage {
class Node;
} // namespace stage

/// The animation an NPC plays now; `None` after `Npc::dataClear` or once a scene consumed it.
enum class NpcActNumber : int {
    None = 0,
    Stand = 1,
    Talk = 2,
    Act01 = 3,
    Act02 = 4,
};

/// A story character: a node without an image of its own carrying the animated figure
/// (`GetSprite`), its floor shadow, the main-line marker over its head, and the talks it holds in
/// speech bubbles.
///
/// Figure: built by `initNpc` from the row of "levelsGame/levels/NPCdetail.xml" with the NPC's
/// number (read afresh on every animation change); finite animations fall back to standing, except
/// for NPC 1, the hero's own speech actor, which also has no shadow and no marker.
///
/// Talks: `setDialog` (or `initNpc`) picks the dialog, `getTalkDetail` shows its bubble, or the next
/// piece of a conversation, from the NPC's dialogue file in the language in force when it was set
/// up. A bubble closes by itself after its delay, or when one of its buttons is pressed; closing
/// posts the entry's "iscg" as the event key (`getNpcKeys`), which the scene consumes by setting it
/// back to 0. "TalkingButtonChoice" keeps the latest answer; "npc%02ddialog%02d" marks a main-line
/// dialog as heard.
///
/// Create with `create()`, then `initNpc(number, dialog)`; set the node's content size to the
/// figure's and add it to the play layer. Call `setnpcTalkLayer` before a talk to put the bubbles in
/// a layer of the scene's (else they go onto the figure). The NPC owns its figure; the bubbles are
/// owned by the node they are added to, and a closing bubble keeps its NPC alive until it is gone.
class Npc : public stage::Sprite {
  public:
    static Npc* create();
    ~Npc() override;

    /// Sets the NPC up as `number` speaking `dialog` next; always true. A number without a table row
    /// gets no figure.
    virtual bool initNpc(int number, int dialog);

    virtual int getNpcKeys() const { return npcKeys; }
    virtual void setNpcKeys(int keys) { npcKeys = keys; }
    virtual int getNpcNumber() const { return npcNumber; }
    virtual void setNpcNumber(int number) { npcNumber = number; }
    virtual int getNpcDialog() const { return npcDialog; }
    virtual void setNpcDialog(int dialog) { npcDialog = dialog; }
    virtual int getNpcType() const { return npcType; }
    virtual void setNpcType(int type) { npcType = type; }
    virtual int getNpcTalkTotal() const { return npcTalkTotal; }
    virtual void setNpcTalkTotal(int total) { npcTalkTotal = total; }
    virtual int getNpcTalkNumber() const { return npcTalkNumber; }
    virtual void setNpcTalkNumber(int number) { npcTalkNumber = number; }
    virtual int getNpcCG() const { return npcCG; }
    virtual void setNpcCG(int cg) { npcCG = cg; }
    virtual NpcActNumber getNpcActBegin() const { return npcActBegin; }
    virtual void setNpcActBegin(NpcActNumber act) { npcActBegin = act; }
    virtual stage::Node* getnpcTalkLayer() const { return npcTalkLayer; }
    virtual void setnpcTalkLayer(stage::Node* layer) { npcTalkLayer = layer; }
    /// Whether this NPC's bubbles keep every touch from the screen beneath them while they show (the
    /// default). Bubbles that ask a question always do.
    void setBubblesHoldTouches(bool hold) { bubblesHoldTouches = hold; }
    virtual stage::Sprite* getEyesTarget() const { return eyesTarget; }
    virtual void setEyesTarget(stage::Sprite* target) { eyesTarget = target; }
    virtual stage::Vec2 getPlayerPosi() const { return playerPosi; }
    virtual void setPlayerPosi(stage::Vec2 posi) { playerPosi = posi; }
    virtual stage::Vec2 getNpcPosi() const { return npcPosi; }
    virtual void setNpcPosi(stage::Vec2 posi) { npcPosi = posi; }
    virtual int getNpcTriggerStart() const { return npcTriggerStart; }
    virtual void setNpcTriggerStart(int start) { npcTriggerStart = start; }
    virtual int getNpcTriggerEnd() const { return npcTriggerEnd; }
    virtual void setNpcTriggerEnd(int end) { npcTriggerEnd = end; }
    /// The bubble on screen; null when none is up.
    virtual PopupLayer* getNpcTalkType() const { return npcTalkType.get(); }
    virtual void setNpcTalkType(PopupLayer* popup) { npcTalkType = popup; }
    /// Who speaks the bubble on screen: 0 the NPC itself, 1 the hero, else that NPC's number.
    virtual int getnpcCG() const { return speakerCG; }
    virtual void setnpcCG(int cg) { speakerCG = cg; }

    /// The figure (null when the NPC's number has no table row).
    stage::Sprite* GetSprite() const { return npcSprite; }
    /// Resets the identity and the talk state; the event key, the speaker, the talk layer, the shadow
    /// and the sprites stay.
    void dataClear();
    /// Plays frames `start` to `end` - 1 named by `nameFormat` on the figure, 0.2 s each, `loops`
    /// times (-1: endless), then `actAdd`.
    void setAction(int start, int end, int loops, const char* nameFormat);
    void setNpcStand();
    void setNpcTalkTo();
    void setNpcAct01();
    void setNpcAct02();
    /// 1 stand, 2 talk, 3 first action, 4 second action; other values do nothing.
    void NpcToTalkAct(int act);
    /// End of an animation: back to standing (not NPC 1).
    void actAdd();
    void stopAction();
    /// Puts the floor shadow under the figure, once.
    void npcShadow();
    /// Darkens the figure over 1.5 s (black tint, opacity 199).
    void setColor1();
    /// Restores the figure over 1.5 s.
    void setColor2();
    /// Posts an event key; values the scenes never act on (12, 13, 18-20, 38, 80-91, negatives,
    /// 100 and above) are logged and dropped, leaving the mailbox as it was.
    void transport(int npckey);
    /// Last step of a bubble's closing: counts the piece, posts "iscg", takes the bubble away.
    void remove(stage::Node* popup);

    /// Loads the NPC's dialogue file into `talkList` (language of now).
    void initTalk();
    /// Loads the file and sets up the main-line marker.
    void MainLine();
    /// Starts a talk: the bubble of the current dialog, or the next piece of its conversation.
    /// Refused (logged) while a bubble of this NPC is up.
    void getTalkDetail();
    /// Picks the dialog to speak next and restarts conversations from their first piece.
    void setDialog(int dialog);
    /// The first button of the bubble (or a touch beside the buttons).
    void buttonCallback(stage::Node* sender);
    /// The second button of the bubble.
    void buttonCallback02(stage::Node* sender);
    /// Size of the bubble being built, from its text length and picture.
    stage::Size getTalkingContentSize();
    /// Centre of the bubble over the NPC, into `talkPosX`, `talkPosY`.
    void getTalkingPosition();
    /// Centre x of a bubble over the hero at `x`.
    float playerPosiX(float x);

    // Read-outs of the talk state for the scenes and for tests.
    int getTalkTypeTime() const { return talkTypeTime; }
    bool getIsTalking() const { return isTalking; }
    /// A bubble is built but held back until the open bubbles in its way have closed.
    bool getBubbleWaits() const { return bubbleWaits; }
    bool getHasPicture() const { return hasPicture; }
    bool getMainLine() const { return mainLine; }
    bool getMainLineSeen() const { return mainLineSeen; }
    int getTalkFileNumber() const { return talkFileNumber; }
    float getTalkPosX() const { return talkPosX; }
    float getTalkPosY() const { return talkPosY; }
    /// The bubble built by the latest talk, until it closes.
    PopupLayer* getTalkPopup() const { return talkPopup; }
    stage::Sprite* getShadow() const { return shadow; }
    stage::Sprite* getTalkSign() const { return talkSign; }
    stage::Animate* getCurrentAnimate() const { return currentAnimate.get(); }
    const stage::PropertyList& getTalkList() const { return talkList; }

  private:
    void playAnimation(const char* which);
    void showBubble(const stage::PlistRow& entry);
    /// The bubble's place by the talk's own rule (before keeping it clear of others).
    stage::Vec2 preferredPlace(const stage::PlistRow& entry, stage::Size size);
    /// Shows the bubble held back, if the bubbles in its way have closed; true when it is shown.
    bool showWaitingBubble();
    /// Every bubble held back tries again (a bubble has just closed).
    static void showWaitingBubbles();
    /// Forgets the bubble held back; `stopPoll` false from the destructor, where the poll that held
    /// this NPC is itself going (with the node it ran on, perhaps).
    void stopWaiting(bool stopPoll = true);
    void fitBubbleToText(PopupLayer* popup, bool buttons);
    NpcBubbleLayout::Placement clearOfOthers(stage::Vec2 preferred, stage::Size size);
    /// Runs the closing on the bubble: `wait` (plus 1 s when it closes by itself), the pulse, then
    /// `remove` and, for a conversation going on, the next piece.
    void closeBubble(float wait, bool thenNext, bool autoClose);
    void answer(bool first);
    void markMainLineHeard(const char* how);
    bool lastPiece() const { return talkTypeTime + 1 >= npcTalkTotal; }

    // the bubble's parent owns it; cleared when that bubble closes
    PopupLayer* talkPopup = nullptr;
    bool bubblesHoldTouches = true;
    // child of the NPC; it owns it
    stage::Sprite* npcSprite = nullptr;
    int talkTypeTime = 0;
    int npcKeys = 0;
    int npcNumber = 0;
    int npcDialog = 0;
    int npcType = 0;
    int npcTalkTotal = 0;
    int npcTalkNumber = 0;
    int npcCG = 0;
    NpcActNumber npcActBegin = NpcActNumber::None;
    stage::Node* npcTalkLayer = nullptr;
    stage::Sprite* eyesTarget = nullptr;
    stage::Vec2 playerPosi;
    stage::Vec2 npcPosi;
    int npcTriggerStart = 0;
    int npcTriggerEnd = 0;
    // held while the bubble is up, so the NPC can still reach it if the scene drops it first
    stage::RefPtr<PopupLayer> npcTalkType;
    int speakerCG = 0;
    stage::PropertyList talkList;
    // child of npcSprite; it owns it
    stage::Sprite* shadow = nullptr;
    int talkFileNumber = 0;
    bool isTalking = false;
    bool hasPicture = false;
    float talkPosX = 0;
    float talkPosY = 0;
    // content size given to the latest bubble
    stage::Size bubbleSize;
    stage::RefPtr<stage::Animate> currentAnimate;
    bool mainLineSeen = false;
    bool mainLine = false;
    // child of npcSprite; it owns it
    stage::Sprite* talkSign = nullptr;
    // the bubble on screen has started closing: further presses must not close it again
    bool bubbleClosing = false;
    // a bubble built while every free place was under open bubbles: held (by npcTalkType) until they
    // close, then added to `waitHolder` at `waitZ`, at the place its talk gave (`waitPreferred`)
    bool bubbleWaits = false;
    stage::Node* waitHolder = nullptr;
    int waitZ = 0;
    int waitPollTag = 0;
    stage::Vec2 waitPreferred;
};
