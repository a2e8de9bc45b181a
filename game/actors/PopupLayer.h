#pragma once

#include "stage/base/Color.h"
#include "stage/base/RefPtr.h"
#include "stage/base/Size.h"
#include "stage/base/Vec2.h"
#include "stage/input/TouchListener.h"
#include "stage/menus/Menu.h"
#include "stage/menus/NinePatchButton.h"
#include "stage/scene/Layer.h"
#include "stage/scene/NinePatchSprite.h"
#include "stage/scene/Sprite.h"
#include "stage/text/Label.h"

#include <string>

namespace stage {
class Event;
class Touch;
} // namespace stage

/// The speech bubble: a layer showing one bubble image with a title, a block of text, an optional
/// picture and up to two buttons. It lays itself out once, when it enters the stage, and reports
/// button presses to its receivers. It knows nothing of talks; the NPC that builds it configures it,
/// sizes it, places it, adds it to the scene and closes it.
///
/// Order of use: `create(image)`, `setTitle`, `setActTime`, `setContentText`, `addPicture`,
/// `setContentSize` (a non-zero size selects the nine-patch bubble, zero the plain one),
/// `setTextPosition`, `setPicturePosition`, add it to a parent, then `setCallbackFunc` / `addButton`.
///
/// While it is on the stage it swallows every touch, so nothing beneath it hears one; its buttons,
/// drawn above it, hear theirs first. Once a button was added, a touch anywhere else acts as the
/// first button.
///
/// Ownership: the popup keeps counted references to its menu, labels, both bubble images, the picture
/// and the first button, and lets them go when destroyed; the picture and the buttons are children of
/// the nine-patch bubble. The receivers
/// are not retained: a receiver must outlive the popup or clear itself with a null receiver first.
class PopupLayer : public stage::Layer {
  public:
    /// A receiver's member function; it gets the button that was pressed (null when a touch outside
    /// the buttons stands for a first button that was never made).
    using CallbackFunc = void (stage::Ref::*)(stage::Node*);

    /// An empty popup without a bubble image. Null when it cannot be made.
    static PopupLayer* create();
    /// A popup over the bubble image file `image` (a loaded frame of that name serves too), as a plain
    /// sprite and as a nine-patch sprite with the default insets. A missing image is logged.
    static PopupLayer* create(const std::string& image);

    ~PopupLayer() override;

    /// Lays the bubble, title and text out and pops the bubble in (see the .cpp). Runs once; entering
    /// the stage again keeps the first layout.
    void onEnter() override;
    void onExit() override;
    /// Also stops the bubble and its buttons while they wait for the first `onEnter` to join the
    /// popup: the actions of a popup dropped before it ever showed would keep them alive for good.
    void cleanup() override;
    /// Zero content size, the hidden empty menu and the swallowing touch listener.
    bool init() override;
    /// Claims every touch; with a button added, the touch acts as the first button's touch-down.
    virtual bool onTouchBegan(stage::Touch* touch, stage::Event* event);
    /// Whether a touch the popup claims is kept from the nodes beneath it (the default). A bubble that
    /// only talks may let them through, so a screen under it answers at once.
    void setSwallowTouches(bool swallow) {
        if (touchListener)
            touchListener->setSwallowTouches(swallow);
    }
    bool isSwallowingTouches() const { return touchListener && touchListener->isSwallowTouches(); }

    virtual stage::Menu* getMenuButton() const { return menuButton.get(); }
    virtual void setMenuButton(stage::Menu* menu) { menuButton = menu; }
    virtual stage::Label* getBtnText() const { return btnText.get(); }
    virtual void setBtnText(stage::Label* label) { btnText = label; }
    virtual stage::Sprite* getSpriteBackGround() const { return spriteBackGround.get(); }
    virtual void setSpriteBackGround(stage::Sprite* sprite) { spriteBackGround = sprite; }
    virtual stage::NinePatchSprite* getSprite9BackGround() const { return sprite9BackGround.get(); }
    virtual void setSprite9BackGround(stage::NinePatchSprite* sprite) { sprite9BackGround = sprite; }
    virtual stage::Label* getLabelTitle() const { return labelTitle.get(); }
    virtual void setLabelTitle(stage::Label* label) { labelTitle = label; }
    virtual stage::Label* getLabelContentText() const { return labelContentText.get(); }
    virtual void setLabelContentText(stage::Label* label) { labelContentText = label; }
    virtual float getActTime() const { return actTime; }
    virtual void setActTime(float seconds) { actTime = seconds; }
    virtual bool getpopBtn() const { return popBtn; }
    virtual void setpopBtn(bool value) { popBtn = value; }
    virtual int getpopTalkNumber() const { return popTalkNumber; }
    virtual void setpopTalkNumber(int value) { popTalkNumber = value; }
    virtual int getpopTalkTotal() const { return popTalkTotal; }
    virtual void setpopTalkTotal(int value) { popTalkTotal = value; }
    virtual int getpopTalkCG() const { return popTalkCG; }
    virtual void setpopTalkCG(int value) { popTalkCG = value; }
    virtual int getpopTalkType() const { return popTalkType; }
    virtual void setpopTalkType(int value) { popTalkType = value; }
    virtual int getpopNpcNumber() const { return popNpcNumber; }
    virtual void setpopNpcNumber(int value) { popNpcNumber = value; }
    virtual int getpopNpcDialog() const { return popNpcDialog; }
    virtual void setpopNpcDialog(int value) { popNpcDialog = value; }
    virtual int getTalkLength() const { return talkLength; }
    virtual void setTalkLength(int value) { talkLength = value; }
    virtual stage::Size getPicSize() const { return picSize; }
    virtual void setPicSize(const stage::Size& size) { picSize = size; }

    /// The title label ("Arial" at `fontSize`, sized to its text, left and top aligned) in `color`.
    void setTitle(const std::string& text, int fontSize, const stage::Color4B& color);
    /// The text label ("Arial" at `fontSize`); `talkLength` becomes its length in characters. The
    /// margins shrink the text block from the bubble size; `color` is kept, the label stays white.
    void setContentText(const std::string& text, int fontSize, int margin, int marginTop,
                        const stage::Color3B& color);
    /// The bubble's centre in the popup's parent coordinates (the popup sits at the origin).
    void setTextPosition(int x, int y);
    /// Where the text block ends above the bubble's bottom edge; by default as far as it starts below
    /// the top (half the vertical margin each). A bubble sized to its text keeps a narrower margin
    /// below when it has no buttons there.
    void setContentMarginBottom(int margin) { contentMarginBottom = margin; }

    /// The receiver of the first button. `T` must derive from `stage::Ref` (a node, usually).
    template <class T> void setCallbackFunc(T* target, void (T::*fn)(stage::Node*)) {
        callbackListener = target;
        callbackFunc = static_cast<CallbackFunc>(fn);
    }
    /// The receiver of the second button.
    template <class T> void setCallbackFunc02(T* target, void (T::*fn)(stage::Node*)) {
        callbackListener02 = target;
        callbackFunc02 = static_cast<CallbackFunc>(fn);
    }

    /// Adds a button to the nine-patch bubble at `position` (bubble coordinates): tag 1 is the first
    /// button, tag 2 the second; other tags add nothing but still count as "has a button". It shows
    /// up after `delay` seconds, growing from half size while it fades in.
    void addButton(const std::string& caption, const stage::Vec2& position, float delay, int tag);
    /// Adds the picture file `image` (at most 99 characters) to the nine-patch bubble at (0, 0),
    /// fading in after 0.4 s; `picSize` becomes its size.
    void addPicture(const std::string& image);
    /// Places the picture in the bubble's coordinates; nothing without a picture.
    void setPicturePosition(const stage::Vec2& position);

    /// Takes the popup off its parent now.
    void closed();

    /// Button handlers: call the receiver with the button, then shrink and fade the button away.
    void buttonCallback(stage::Ref* sender, stage::NinePatchButton::EventType event);
    void buttonCallback02(stage::Ref* sender, stage::NinePatchButton::EventType event);

    stage::Sprite* getPictureSprite() const { return pictureSprite.get(); }
    stage::NinePatchButton* getFirstButton() const { return firstButton.get(); }
    bool getHasButton() const { return hasButton; }
    int getContentMargin() const { return contentMargin; }
    int getContentMarginTop() const { return contentMarginTop; }
    int getBubblePosX() const { return bubblePosX; }
    int getBubblePosY() const { return bubblePosY; }
    /// The bubble's size once laid out (zero before).
    const stage::Size& getBubbleSize() const { return bubbleSize; }
    const stage::Color3B& getContentColor() const { return contentColor; }
    const stage::Color4B& getTitleColor() const { return titleColor; }

  private:
    void reportOutside(const stage::Node* bubble) const;
    static void press(stage::Ref* sender, stage::Ref* listener, CallbackFunc func);

    stage::RefPtr<stage::Sprite> pictureSprite;
    int contentMargin = 0;
    int contentMarginTop = 0;
    int contentMarginBottom = -1; // -1: half of contentMarginTop
    stage::Size bubbleSize;
    int bubblePosX = 0;
    int bubblePosY = 0;
    stage::Color3B contentColor = stage::Color3B::WHITE;
    stage::Color4B titleColor = stage::Color4B::WHITE;
    stage::Ref* callbackListener = nullptr;
    CallbackFunc callbackFunc = nullptr;
    stage::Ref* callbackListener02 = nullptr;
    CallbackFunc callbackFunc02 = nullptr;
    stage::RefPtr<stage::Menu> menuButton;
    stage::RefPtr<stage::Label> btnText;
    stage::RefPtr<stage::Sprite> spriteBackGround;
    stage::RefPtr<stage::NinePatchSprite> sprite9BackGround;
    stage::RefPtr<stage::Label> labelTitle;
    stage::RefPtr<stage::Label> labelContentText;
    float actTime = 0;
    bool popBtn = false;
    int popTalkNumber = 0;
    int popTalkTotal = 0;
    int popTalkCG = 0;
    int popTalkType = 0;
    int popNpcNumber = 0;
    int popNpcDialog = 0;
    int talkLength = 0;
    stage::Size picSize;
    stage::RefPtr<stage::NinePatchButton> firstButton;
    bool hasButton = false;

    stage::RefPtr<stage::TouchListener> touchListener;
    bool laidOut = false;
};
