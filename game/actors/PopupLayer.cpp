/*
 * Builds one pop-up bubble with its title, text, picture and buttons, and passes button presses to
 * a receiver. An owner such as Npc first fills the popup in while it is off the stage; the setters
 * mostly store values, and the first onEnter lays everything out from them. Order matters in that
 * phase: text and picture must be set before their measures are read to size the bubble, and the
 * content size and position must be set before the popup is added to its parent. BubbleRoom is
 * told when the bubble enters and leaves the stage, so that waiting bubbles can find room.
 */
#include "game/actors/PopupLayer.h"

#include "game/actors/BubbleRoom.h"
#include "game/actors/PopupLayerAssets.h"
#include "game/core/Keys.h"
#include "stage/actions/Actions.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/input/EventDispatcher.h"
#include "stage/render/Texture.h"
#include "stage/util/Log.h"

#include <algorithm>
#include <initializer_list>
#include <new>

namespace {

constexpr const char* kFont = "Arial";
// The title's baseline sits this far below the bubble's top edge.
constexpr float kTitleDrop = 58;
constexpr int kButtonFontSize = 36;
constexpr float kButtonHeight = 70;
// The original picture path buffer held 100 bytes.
constexpr std::size_t kMaxPicturePath = 99;

// Read when the popup is first laid out, so a language changed later does not realign a bubble
// already built.
bool rightToLeft() {
    return get(keys::currentLanguage) == 10;
}

// Delay, then fade in while growing to full size; eased as a whole, so the delay stretches too.
stage::Action* appear(float delay) {
    // The fade and the growth start from whatever opacity and scale the node has, so the caller
    // must first make it transparent and small, as addButton does.
    return stage::EaseIn::create(
        stage::Sequence::create(
            stage::DelayTime::create(delay),
            stage::Spawn::create(stage::FadeIn::create(0.3f), stage::ScaleTo::create(0.3f, 1.0f))),
        3);
}

} // namespace

PopupLayer* PopupLayer::create() {
    return stage::createWithInit<PopupLayer>();
}

// Makes both backgrounds from the same image, because which one is shown is decided in onEnter by
// the content size. Either may turn out null; the code that uses them checks for that.
PopupLayer* PopupLayer::create(const std::string& image) {
    PopupLayer* popup = create();
    if (!popup)
        return nullptr;
    popup->setSpriteBackGround(stage::Sprite::create(image));
    popup->setSprite9BackGround(stage::NinePatchSprite::create(image));
    return popup;
}

// BubbleRoom was handed this popup's address, so it must be told before the object goes. A popup
// that waited but did not enter the stage has had no onExit to do this.
PopupLayer::~PopupLayer() {
    BubbleRoom::bubbleClosed(this);
    BubbleRoom::bubbleStopsWaiting(this);
}

bool PopupLayer::init() {
    if (!Layer::init())
        return false;
    // Zero is a signal here: a popup still at this size in onEnter uses the plain sprite, while
    // any other size selects the nine-patch.
    setContentSize(stage::Size::ZERO);
    menuButton = stage::Menu::create();
    if (menuButton)
        menuButton->setPosition(stage::Vec2::ZERO);

    touchListener = stage::TouchListener::create();
    if (!touchListener)
        return false;
    // The lambda captures a plain pointer: the popup owns the listener, so a counted reference
    // back would be a cycle that keeps both alive.
    touchListener->onTouchBegan = [this](stage::Touch* t, stage::Event* e) { return onTouchBegan(t, e); };
    touchListener->setSwallowTouches(true);
    if (stage::EventDispatcher* dispatcher = getEventDispatcher()) {
        dispatcher->addEventListenerWithSceneGraphPriority(touchListener.get(), this);
        setHasEventListeners();
    }
    hasButton = false;
    return true;
}

void PopupLayer::onEnter() {
    Layer::onEnter();
    // Layout happens once. Re-entering only announces the bubble again, since onExit withdrew it,
    // and a popup that had no image to show has width 0 and stays unannounced.
    if (laidOut) {
        if (bubbleSize.width > 0)
            BubbleRoom::bubbleOpened(this);
        return;
    }
    // Set before the early returns below, so a popup without its image is not tried again on the
    // next entry.
    laidOut = true;

    const stage::Size& content = getContentSize();
    const bool nine = content.width != 0 || content.height != 0;
    stage::Node* bubble = nullptr;
    stage::Size size;
    if (!nine) {
        if (!spriteBackGround) {
            stage::log("popup: no bubble image; the popup shows nothing");
            return;
        }
        spriteBackGround->setPosition(static_cast<float>(bubblePosX), static_cast<float>(bubblePosY));
        addChild(spriteBackGround.get(), 0, 0);
        if (stage::Texture* texture = spriteBackGround->getTexture())
            size = stage::Size(static_cast<float>(texture->pixelsWide()),
                               static_cast<float>(texture->pixelsHigh()));
        else
            size = spriteBackGround->getContentSize();
        bubble = spriteBackGround.get();
    } else {
        if (!sprite9BackGround) {
            stage::log("popup: no nine-patch bubble image for a sized popup; the popup shows nothing");
            return;
        }
        sprite9BackGround->setContentSize(content);
        sprite9BackGround->setPosition(static_cast<float>(bubblePosX), static_cast<float>(bubblePosY));
        addChild(sprite9BackGround.get(), 0);
        size = content;
        bubble = sprite9BackGround.get();
    }
    const float w = size.width;
    const float h = size.height;
    bubbleSize = size;
    BubbleRoom::bubbleOpened(this);
    const bool rtl = rightToLeft();
    const auto halfMargin = static_cast<float>(contentMargin / 2);

    // Title and text become children of the bubble, not of the popup, so they scale with it during
    // the pop-in.
    if (labelTitle && !labelTitle->getParent()) {
        labelTitle->setAnchorPoint(stage::Vec2::ANCHOR_BOTTOM_LEFT);
        labelTitle->setTextColor(titleColor);
        if (rtl) {
            labelTitle->setHorizontalAlignment(stage::TextHAlignment::Right);
            // The anchor is the left edge, so right alignment subtracts the title's width: in a
            // bubble 400 wide with margin 50, a title 100 wide starts at 400 - 25 - 100 = 275.
            labelTitle->setPosition(w - halfMargin - labelTitle->getContentSize().width, h - kTitleDrop);
        } else {
            labelTitle->setPosition(halfMargin, h - kTitleDrop);
        }
        bubble->addChild(labelTitle.get());
    }

    if (labelContentText && !labelContentText->getParent()) {
        const float top = h - static_cast<float>(contentMarginTop) / 2;
        // A negative bottom margin means half the top margin is used at both ends. With height 300
        // and top margin 160, the text box runs from 80 to 220, so it is 140 high and centred at
        // 150. A bottom margin of 40 makes it 180 high, centred at 130.
        const float bottom = contentMarginBottom < 0 ? static_cast<float>(contentMarginTop) / 2
                                                     : static_cast<float>(contentMarginBottom);
        labelContentText->setPosition(w * 0.5f, (top + bottom) / 2);
        // The height is held at zero or more because a low bubble with large margins would give a
        // negative one.
        labelContentText->setDimensions(w - static_cast<float>(contentMargin), std::max(0.0f, top - bottom));
        if (rtl)
            labelContentText->setHorizontalAlignment(stage::TextHAlignment::Right);
        else
            labelContentText->setHorizontalAlignment(nine ? stage::TextHAlignment::Left
                                                          : stage::TextHAlignment::Center);
        bubble->addChild(labelContentText.get());
        if (!nine) {
            labelContentText->setOpacity(0);
            labelContentText->runAction(stage::FadeIn::create(1.0f));
        }
    }

    // Measured before the pop-in below, which begins by scaling the bubble to zero.
    reportOutside(bubble);

    if (nine) {
        // Springs from nothing to 1.05, back to 0.95 and then to full size, 0.22 seconds in all.
        bubble->runAction(stage::Sequence::create(
            stage::ScaleTo::create(0, 0), stage::ScaleTo::create(0.06f, 1.05f),
            stage::ScaleTo::create(0.08f, 0.95f), stage::ScaleTo::create(0.08f, 1.0f)));
    }
}

// A bubble or one of its texts that reaches past the screen's sides is a layout fault: it is
// logged with the words it cuts, so a run in every language and screen shape finds it.
void PopupLayer::reportOutside(const stage::Node* bubble) const {
    const stage::Rect screen = stage::ScreenAnchors::visibleRect();
    for (const stage::Node* node : {bubble, static_cast<const stage::Node*>(labelTitle.get()),
                                    static_cast<const stage::Node*>(labelContentText.get())}) {
        // A label that was not set, or was not attached to a bubble, has no place on the screen to
        // check.
        if (!node || !node->getParent())
            continue;
        const stage::Rect box = BubbleRoom::worldBox(node);
        // Half a unit of overhang is tolerated: on a screen from 0 to 640, a box starting at -0.4
        // passes and one at -0.6 is logged.
        if (box.getMinX() < screen.getMinX() - 0.5f || box.getMaxX() > screen.getMaxX() + 0.5f) {
            const auto* label = dynamic_cast<const stage::Label*>(node);
            stage::log("popup: %s from x %.0f to %.0f leaves the screen's %.0f to %.0f",
                       label ? ("\"" + label->getString() + "\"").c_str() : "the bubble",
                       static_cast<double>(box.getMinX()), static_cast<double>(box.getMaxX()),
                       static_cast<double>(screen.getMinX()), static_cast<double>(screen.getMaxX()));
        }
    }
}

// The destructor reports the closing again, so bubbleClosed must accept a popup it has already
// dropped or was not told about.
void PopupLayer::onExit() {
    Layer::onExit();
    BubbleRoom::bubbleClosed(this);
}

void PopupLayer::cleanup() {
    Layer::cleanup();
    // laid out only on entering: until then the bubble is no child, and the tree walk misses it
    for (stage::Node* bubble : {static_cast<stage::Node*>(spriteBackGround.get()),
                                static_cast<stage::Node*>(sprite9BackGround.get())}) {
        // The attached bubble was already covered by Layer::cleanup. A detached one may hold a
        // button or picture whose appearing action was started before the popup entered the stage.
        if (bubble && bubble->getParent() != this)
            bubble->cleanup();
    }
}

// There is no hit test: once a button was asked for, any touch reaching this listener counts as
// pressing the first one. Repeated presses are left to the receiver, as Npc::answer does with
// bubbleClosing.
bool PopupLayer::onTouchBegan(stage::Touch*, stage::Event*) {
    if (hasButton)
        buttonCallback(firstButton.get(), stage::NinePatchButton::EventType::TouchDown);
    return true;
}

void PopupLayer::setTitle(const std::string& text, int fontSize, const stage::Color4B& color) {
    setLabelTitle(stage::Label::createWithSystemFont(text, kFont, static_cast<float>(fontSize),
                                                     stage::Size::ZERO, stage::TextHAlignment::Left,
                                                     stage::TextVAlignment::Top));
    titleColor = color;
}

// Must run before addButton, which uses the margin stored here for the button's width, and before
// the talk length is read to size the bubble.
void PopupLayer::setContentText(const std::string& text, int fontSize, int margin, int marginTop,
                                const stage::Color3B& color) {
    setLabelContentText(stage::Label::createWithSystemFont(text, kFont, static_cast<float>(fontSize)));
    talkLength = labelContentText ? labelContentText->getStringLength() : 0;
    contentMargin = margin;
    contentMarginTop = marginTop;
    contentColor = color;
}

// Places the whole bubble, not just its text. The values are read at the first onEnter, so a later
// call does not move a bubble already laid out.
void PopupLayer::setTextPosition(int x, int y) {
    bubblePosX = x;
    bubblePosY = y;
}

void PopupLayer::addButton(const std::string& caption, const stage::Vec2& position, float delay, int tag) {
    // Set ahead of the early returns, so a popup whose button could not be built can still be
    // answered by a touch.
    hasButton = true;
    std::string_view normal;
    std::string_view selected;
    if (tag == 1) {
        normal = popupLayerAssets::firstButtonNormal;
        selected = popupLayerAssets::firstButtonSelected;
    } else if (tag == 2) {
        normal = popupLayerAssets::secondButtonNormal;
        selected = popupLayerAssets::secondButtonSelected;
    } else {
        return;
    }
    if (!sprite9BackGround) {
        stage::log("popup: no nine-patch bubble to hold button %d \"%s\"", tag, caption.c_str());
        return;
    }

    stage::Label* label = stage::Label::createWithSystemFont(caption, kFont, kButtonFontSize);
    if (label)
        label->setTextColor(stage::Color4B::BLACK);
    stage::NinePatchButton* button =
        stage::NinePatchButton::create(label, stage::NinePatchSprite::create(std::string(normal)));
    if (!button)
        return;
    button->setBackgroundForState(stage::NinePatchSprite::create(std::string(selected)),
                                  stage::NinePatchButton::State::Highlighted);
    const float captionWidth = label ? label->getContentSize().width : 0;
    // The button grows with its caption: a caption 120 wide with margin 50 gives a button 170 by
    // 70.
    button->setPreferredSize(stage::Size(captionWidth + static_cast<float>(contentMargin), kButtonHeight));
    button->setPosition(position);
    button->setTag(tag);
    if (tag == 1) {
        button->addTargetWithAction(this, &PopupLayer::buttonCallback,
                                    stage::NinePatchButton::EventType::TouchDown);
        firstButton = button;
    } else {
        button->addTargetWithAction(this, &PopupLayer::buttonCallback02,
                                    stage::NinePatchButton::EventType::TouchDown);
    }

    sprite9BackGround->addChild(button);
    button->setOpacity(0);
    button->setScale(0.5f);
    button->runAction(appear(delay));
}

void PopupLayer::addPicture(const std::string& image) {
    std::string path = image;
    if (path.size() > kMaxPicturePath) {
        stage::log("popup: picture path \"%s\" is longer than %zu characters; cut short", image.c_str(),
                   kMaxPicturePath);
        path.resize(kMaxPicturePath);
    }
    pictureSprite = stage::Sprite::create(path);
    if (!pictureSprite)
        return;
    // A provisional place: the final one depends on the bubble's size, which itself depends on the
    // picture's, so setPicturePosition follows later.
    pictureSprite->setPosition(stage::Vec2::ZERO);
    // Order 1 draws the picture above the title, text and buttons, which are added at the default
    // order.
    if (sprite9BackGround)
        sprite9BackGround->addChild(pictureSprite.get(), 1);
    else
        stage::log("popup: no nine-patch bubble to hold the picture \"%s\"", path.c_str());
    pictureSprite->setOpacity(0);
    // The 0.4 second delay outlasts the bubble's 0.22 second pop-in, so the picture fades in on a
    // bubble at rest.
    pictureSprite->runAction(
        stage::Sequence::create(stage::DelayTime::create(0.4f), stage::FadeIn::create(0.4f)));
    picSize = pictureSprite->getContentSize();
}

void PopupLayer::setPicturePosition(const stage::Vec2& position) {
    if (pictureSprite)
        pictureSprite->setPosition(position);
}

void PopupLayer::closed() {
    removeFromParent();
}

// Calls the receiver first and then fades the button. A null sender is allowed, as when a touch
// arrives with no first button: the receiver is still called, with null, and the fade is skipped.
void PopupLayer::press(stage::Ref* sender, stage::Ref* listener, CallbackFunc func) {
    auto* node = dynamic_cast<stage::Node*>(sender);
    // The receiver may close the popup; the button must live until its fade is started.
    stage::RefPtr<stage::Node> keep(node);
    if (listener && func)
        (listener->*func)(node);
    // A receiver that closed the popup at once leaves a button that will never run the fade again;
    // starting it there would only keep the button alive in the action manager.
    if (node && node->isRunning()) {
        // The fade lasts 0.2 seconds, within the 0.25 that Npc waits after an answer, so the
        // button is gone before the bubble's closing pulse.
        node->runAction(stage::EaseIn::create(
            stage::Spawn::create(stage::FadeOut::create(0.2f), stage::ScaleTo::create(0.2f, 0)), 3));
    }
}

void PopupLayer::buttonCallback(stage::Ref* sender, stage::NinePatchButton::EventType) {
    press(sender, callbackListener, callbackFunc);
}

// The second button has its own receiver and function, so the receiver can tell the two answers
// apart without looking at the sender.
void PopupLayer::buttonCallback02(stage::Ref* sender, stage::NinePatchButton::EventType) {
    press(sender, callbackListener02, callbackFunc02);
}
