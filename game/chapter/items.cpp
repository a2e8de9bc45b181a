/*
 * Switches the hero's particle power on and off and runs the gift boxes. A toggle press looks the
 * power up in one table, saves the choice with its four multipliers and hangs the effect on the
 * hero or the torch; particleCreate later restores the saved choice after checking ownership.
 * Gifts share one list: giftBox adds an entry with veil, glow and box, pressing the box swaps box
 * and glow for a panel, and closing the panel erases the entry. The end buttons are hidden when a
 * gift comes and return when the list is empty.
 */
#include "game/actors/Hero.h"
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "game/chapter/MainGameAssets.h"
#include "stage/actions/Actions.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/menus/Menu.h"
#include "stage/menus/MenuItemImage.h"
#include "stage/menus/MenuItemToggle.h"
#include "stage/menus/NinePatchButton.h"
#include "stage/particles/ParticleSystemQuad.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/scene/NinePatchSprite.h"
#include "stage/scene/Sprite.h"
#include "stage/text/Label.h"
#include "stage/text/LabelAtlas.h"
#include "stage/util/Log.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <string>

using stage::ScreenAnchors;
using stage::Vec2;
namespace items = mainGameAssets::items;

namespace {

// The jump rules' four multipliers of a choice: gravity, launch, side push, light scale.
struct Multipliers {
    // The order matters, since kPowers fills these by position. speed scales the fall: flyUpdate
    // takes particleSpeed * 2800 off the jump speed per second, so Smoke with 0.58 falls at 1624
    // instead of 2800.
    float speed, parameter, jump, fireRange;
};

struct Power {
    int choice;
    Particle kind;
    // A reference to the key, not its value: ownership is looked up with get() when asked, so a
    // power won or lost later is noticed.
    const BoolKey& owned;
    Multipliers multipliers;
};

constexpr Multipliers kNoPower{1.0f, 1.0f, 1.0f, 0.5f};
// choice is both the number that gets saved and the one a toggle is found by. The loops in
// menuParticleCallback count to the same 6, so a new row needs those bounds raised too.
const std::array<Power, 6> kPowers{{
    {1, Particle::Smoke, keys::smoke, {0.58f, 0.8f, 1.2f, 0.5f}},
    {2, Particle::Meteor, keys::meteor, {1.2f, 1.15f, 0.9f, 0.8f}},
    {3, Particle::Fire, keys::fire, {1.1f, 1.0f, 1.0f, 1.0f}},
    {4, Particle::Galaxy, keys::galaxy, {1.0f, 1.0f, 1.0f, 1.0f}},
    {5, Particle::Sun, keys::sun, {1.1f, 1.0f, 1.0f, 1.5f}},
    {6, Particle::Flower, keys::flower, {1.0f, 1.0f, 1.8f, 0.6f}},
}};

// Gives null for 0, the saved value for no power, and for a number without a row. The pointer
// refers to the constant table, so it stays valid.
const Power* powerOfChoice(int choice) {
    for (const Power& power : kPowers)
        if (power.choice == choice)
            return &power;
    return nullptr;
}

std::string str(std::string_view text) {
    return std::string(text);
}

} // namespace

// Writes members and saved keys together: the running chapter reads the members at once, and the
// keys must match the choice saved beside them.
void MainGame::storeMultipliers(float speed, float parameter, float jump, float fireRange) {
    particleSpeed = speed;
    particleParameter = parameter;
    particleJump = jump;
    particleFireRange = fireRange;
    set(keys::particleSpeed, speed);
    set(keys::particleParameter, parameter);
    set(keys::particleJump, jump);
    set(keys::particleFireRange, fireRange);
}

// Finds the choice by comparing the sender with the six toggles. Panel and title are shown before
// the match, so they appear even when the sender is null or unknown and nothing else happens.
void MainGame::menuParticleCallback(stage::Ref* sender) {
    showNode(hud.effectPanel, true);
    showNode(hud.effectTitle, true);
    int choice = 0;
    for (int k = 1; k <= 6; ++k)
        if (sender && hud.toggleOfChoice(k) == sender)
            choice = k;
    const Power* power = powerOfChoice(choice);
    auto* toggle = hud.toggleOfChoice(choice);
    if (!power || !toggle)
        return;

    // Index 1 means the toggle now stands at on; the else branch is for off. The pause calls use
    // offset numbers: choice 3 passes 13 and 63, no power passes 10 and 60.
    if (toggle->getSelectedIndex() == 1) {
        hud.pauseLtfChoice(10 + choice);
        hud.pauseTitleChoice(60 + choice);
        set(keys::particleChoice, choice);
        for (int k = 1; k <= 6; ++k)
            if (k != choice && hud.toggleOfChoice(k))
                hud.toggleOfChoice(k)->setSelectedIndex(0);
        particleSet(power->kind);
        const Multipliers& m = power->multipliers;
        storeMultipliers(m.speed, m.parameter, m.jump, m.fireRange);
    } else {
        // The pointer is cleared with the removal, because particleSet and particleCreate take a
        // non-null heroParticle for an effect still attached.
        if (heroParticle) {
            heroParticle->removeFromParent();
            heroParticle = nullptr;
        }
        set(keys::particleChoice, 0);
        hud.pauseLtfChoice(10);
        hud.pauseTitleChoice(60);
        storeMultipliers(kNoPower.speed, kNoPower.parameter, kNoPower.jump, kNoPower.fireRange);
        stopOn(hud.gravitySign);
        showNode(hud.gravitySign, false);
    }

    // Has to come after storeMultipliers, since it reads the new particleFireRange: Sun sets the
    // lights to 1.5, no power to 0.5.
    const bool fogChapter = (level == 2 && chapter != -15) || level == 3;
    if (fogChapter && !fireScale)
        for (stage::Node* light : std::initializer_list<stage::Node*>{
                 effects.heroStencil, effects.heroStencilOuter, effects.heroLight})
            if (light)
                light->setScale(particleFireRange);
}

// Brings back the saved power without a toggle press. It does not store an owned power's
// multipliers again: menuParticleCallback saved them along with the choice.
void MainGame::particleCreate() {
    const int choice = get(keys::particleChoice);
    const Power* power = powerOfChoice(choice);
    // A power taken away by the story leaves its number behind: it counts as none.
    auto dropLostPower = [&] {
        if (!power || get(power->owned))
            return false;
        stage::log("particle %d is not owned any more: no power", choice);
        set(keys::particleChoice, 0);
        storeMultipliers(kNoPower.speed, kNoPower.parameter, kNoPower.jump, kNoPower.fireRange);
        return true;
    };
    // An effect left on the hero is taken off here, but an owned choice stays saved, so another
    // chapter can show it again.
    if ((level == 3 && chapter != -28) || (level == 2 && chapter == -15)) {
        if (heroParticle) {
            heroParticle->removeFromParent();
            heroParticle = nullptr;
        }
        // these chapters show no power, but their jumps still read its multipliers
        dropLostPower();
        return;
    }
    stage::log("particleChoce = %02d", choice);
    if (choice == 0) {
        stage::log("particle is not start");
        return;
    }
    // The null check comes first, so an unknown number returns with the saved values untouched,
    // while a lost power resets them inside dropLostPower.
    if (!power || dropLostPower())
        return;
    if (auto* toggle = hud.toggleOfChoice(choice))
        toggle->setSelectedIndex(1);
    particleSet(power->kind);
}

// Replaces the current effect. The old one goes first, so at most one is attached, and
// heroParticle stays null if the new one cannot be created.
void MainGame::particleSet(Particle kind) {
    if (heroParticle) {
        heroParticle->removeFromParent();
        heroParticle = nullptr;
    }
    std::string_view onHero, onTorch;
    switch (kind) {
    case Particle::Smoke:
        onHero = items::smokeHero;
        onTorch = items::smokeTorch;
        break;
    case Particle::Flower:
        onHero = items::flowerHero;
        onTorch = items::flowerTorch;
        break;
    case Particle::Fire:
        onHero = onTorch = items::fire;
        break;
    case Particle::Meteor:
        onHero = items::meteorHero;
        onTorch = items::meteorTorch;
        break;
    case Particle::Galaxy:
        onHero = onTorch = items::galaxy;
        break;
    case Particle::Sun:
        onHero = onTorch = items::sun;
        break;
    default:
        return;
    }
    // The effect goes to the torch if there is one, otherwise to the hero. Within levels 2 and 3
    // these are exactly the chapters for which particleCreate does not return early.
    const bool onTheTorch =
        effects.torch && ((level == 2 && chapter != -15) || (level == 3 && chapter == -28));
    stage::Node* parent = onTheTorch ? effects.torch : static_cast<stage::Node*>(player);
    if (auto* effect = stage::ParticleSystemQuad::create(str(onTheTorch ? onTorch : onHero))) {
        const stage::Size size = parent->getContentSize();
        effect->setPosition(size.width / 2, size.height / 2 + 10);
        parent->addChild(effect, -1);
        heroParticle = effect;
    }
    stopOn(hud.gravitySign);
    // Only Galaxy shows the sign. Its endless fade is stopped just before, since choosing Galaxy
    // twice would otherwise start a second loop on the same opacity.
    if (kind == Particle::Galaxy) {
        showNode(hud.gravitySign, true);
        runOn(hud.gravitySign, stage::RepeatForever::create(stage::Sequence::create(
                                   stage::FadeOut::create(1.4f), stage::FadeIn::create(1.4f))));
    } else {
        showNode(hud.gravitySign, false);
    }
}

// Both values of shown pick the same buttons, so the call after the last gift undoes the hiding by
// giftBox, provided diamondTaken, the level and the chapter type are unchanged.
void MainGame::showEndButtons(bool shown) {
    if (typeIn(0x1F13)) { // 0, 1, 4, 8, 9, 10, 11, 12
        if (diamondTaken && awardLeadsOn()) {
            showNode(hud.awardBtn, shown);
        } else {
            showNode(hud.homeBtn, shown);
            showNode(hud.againBtn, shown);
            showNode(hud.nextBtn, shown);
        }
    } else if (chapterType == 2 || chapterType == 3) {
        showNode(hud.homeBtn, shown);
    }
}

bool MainGame::awardLeadsOn() const {
    return level == 1 || level == 2;
}

// Gifts can be stacked. Each call overwrites giftKind and giftCount, which is why the box callback
// copies them back from its own entry.
void MainGame::giftBox(int kind, int count) {
    giftKind = kind;
    giftCount = count;
    const Vec2 center = ScreenAnchors::center();
    Gift gift;
    gift.kind = kind;
    gift.count = count;

    gift.dim = stage::Sprite::create(str(mainGameAssets::fogBackImage));
    gift.dim->setPosition(center);
    gift.dim->setOpacity(128);
    addChild(gift.dim, 200, 4);

    auto* box = stage::MenuItemImage::create(str(items::giftBoxImage), str(items::giftBoxPressedImage),
                                             stage::menuCallback(this, &MainGame::menuGiftBtnCallback));
    box->setPosition(center);
    box->runAction(stage::Sequence::create(stage::ScaleTo::create(0, 0), stage::ScaleTo::create(0.2f, 1.05f),
                                           stage::ScaleTo::create(0.25f, 0.55f), stage::ScaleTo::create(0.25f, 1.0f)));
    gift.box = box;
    gift.boxMenu = stage::Menu::create(box);
    gift.boxMenu->setPosition(0, 0);
    addChild(gift.boxMenu, 202, 1);

    gift.glow = stage::Sprite::create(str(items::giftGlowImage));
    gift.glow->setPosition(center);
    gift.glow->runAction(stage::RepeatForever::create(stage::RotateBy::create(2.0f, 360)));
    addChild(gift.glow, 201, 2);

    gifts.push_back(gift);
    stackGiftDims();
    showEndButtons(false);
}

void MainGame::stackGiftDims() {
    // The veils of stacked gifts are the same picture in the same place: n of them at opacity a show
    // what one at 1 - (1 - a)^n shows, so only the topmost is drawn, for all of them.
    double through = 1;
    // Multiplies the share of light that gets through: one veil passes 127/255 and gives opacity
    // 128, two pass about 0.248 and give 192.
    for (const Gift& g : gifts)
        if (g.dim)
            through *= 1 - 128.0 / 255;
    stage::Sprite* top = nullptr;
    for (Gift& g : gifts)
        if (g.dim) {
            // Each veil is first put back to hidden and 128, so the method can run again after a
            // gift is added or closed.
            g.dim->setVisible(false);
            g.dim->setOpacity(128);
            top = g.dim;
        }
    if (top) {
        top->setVisible(true);
        top->setOpacity(static_cast<std::uint8_t>(std::lround(255 * (1 - through))));
    }
}

// Searches from newest to oldest, comparing the close button or the box as byPanel says. The
// result points into the vector, so adding or erasing a gift makes it invalid.
MainGame::Gift* MainGame::giftOf(stage::Ref* sender, bool byPanel) {
    for (auto it = gifts.rbegin(); it != gifts.rend(); ++it)
        if (byPanel ? it->closeButton == sender : it->box == sender)
            return &*it;
    return nullptr;
}

void MainGame::menuGiftBtnCallback(stage::Ref* sender) {
    Gift* gift = giftOf(sender, false);
    if (!gift)
        return;
    giftKind = gift->kind;
    giftCount = gift->count;
    const Vec2 center = ScreenAnchors::center();

    auto* burst = stage::Sprite::createWithSpriteFrameName(str(items::giftEffectFrame));
    burst->setPosition(center);
    addChild(burst, 201, 5);
    auto* animation = stage::Animation::create();
    animation->setDelayPerUnit(0.2f);
    for (int k = 1; k <= 3; ++k) {
        const std::string name = "gifteffect0" + std::to_string(k) + ".png";
        if (auto* frame = stage::SpriteFrameCache::getInstance().findSpriteFrame(name))
            animation->addSpriteFrame(frame);
    }
    burst->runAction(stage::Sequence::create(stage::Animate::create(animation), stage::FadeOut::create(0.1f),
                                             stage::CallFuncN::create([this](stage::Node* n) { remove(n); })));

    // The box is an item of boxMenu and goes with it. Clearing the pointers keeps giftOf from
    // matching this entry by its old box.
    remove(gift->boxMenu);
    remove(gift->glow);
    gift->boxMenu = nullptr;
    gift->glow = nullptr;
    gift->box = nullptr;

    auto* panel = stage::NinePatchSprite::create(str(items::giftPanelImage));
    if (!panel)
        return;
    panel->setPreferredSize(stage::Size(480, 328));
    panel->setPosition(center);
    addChild(panel, 201, 3);
    gift->panel = panel;
    // Read after the preferred size is set, as the layout below starts from it. At 480 by 328 the
    // texts are 270 wide around x 320, from 185 to 455, which leaves the left side to the picture.
    // The body text has from 248 down to 96 and hangs from its top edge.
    const stage::Size size = panel->getContentSize();

    // title and text right of the picture, each fitted to its place in every language
    const float textWidth = size.width - 210;
    if (auto* title = summaryCreate(giftKind)) {
        title->setHorizontalAlignment(stage::TextHAlignment::Center);
        title->fitInside(textWidth, 56);
        title->setPosition(size.width / 2 + 80, size.height - 48);
        panel->addChild(title, 1);
    }
    // The text entry lies 10 after the title: kind 20 has title 20 and text 30.
    if (auto* text = summaryCreate(giftKind + 10)) {
        text->setHorizontalAlignment(get(keys::currentLanguage) == 10 ? stage::TextHAlignment::Right
                                                                       : stage::TextHAlignment::Left);
        // between the title and the close button
        const float top = size.height - 80;
        const float bottom = 96;
        text->fitInside(textWidth, top - bottom);
        text->setAnchorPoint(Vec2(0.5f, 1.0f));
        text->setPosition(size.width / 2 + 80, top);
        panel->addChild(text, 1);
    }
    if (auto* caption = summaryCreate(0)) {
        auto* close = stage::NinePatchButton::create(caption, stage::NinePatchSprite::create(str(items::closeButtonImage)));
        if (close) {
            close->setBackgroundForState(stage::NinePatchSprite::create(str(items::closeButtonPressedImage)),
                                         stage::NinePatchButton::State::Highlighted);
            // The caption is fitted first because the button takes its width from the result. On a
            // 480 wide panel the caption has at most 360, so the button gets at most 410.
            caption->fitInside(std::min(caption->getContentSize().width, size.width - 120), 60);
            close->setPreferredSize(stage::Size(caption->getContentSize().width + 50, 70));
            close->setPosition(size.width / 2, 52);
            close->addTargetWithAction(this, &MainGame::menuCloseGiftBtnCallback,
                                       stage::NinePatchButton::EventType::TouchDown);
            close->setOpacity(0);
            close->setScale(0.5f);
            close->runAction(stage::EaseIn::create(
                stage::Sequence::create(stage::DelayTime::create(0.8f),
                                        stage::Spawn::create(stage::FadeIn::create(0.3f), stage::ScaleTo::create(0.3f, 1.0f))),
                3));
            panel->addChild(close, 2);
            gift->closeButton = close;
        }
    }

    std::string_view pictureName;
    float pictureScale = 0.7f;
    switch (giftKind) {
    case 20: pictureName = mainGameAssets::hud::smoke01; break;
    case 21: pictureName = mainGameAssets::hud::helper01; pictureScale = 1.5f; break;
    case 22: pictureName = mainGameAssets::hud::quite01; pictureScale = 1.5f; break;
    case 23: pictureName = mainGameAssets::hud::relive01; pictureScale = 1.5f; break;
    case 24: pictureName = mainGameAssets::hud::galaxy01; break;
    case 25: pictureName = mainGameAssets::hud::sun01; break;
    default: break;
    }
    if (!pictureName.empty()) {
        auto* picture = stage::Sprite::create(str(pictureName));
        picture->setScale(pictureScale);
        const float width = picture->getContentSize().width;
        panel->addChild(picture, 1);
        // A count above 0 lifts the picture and puts the times sign and the number below it;
        // otherwise the picture stands alone at mid height.
        if (giftCount > 0) {
            picture->setPosition(width / 2 + 40, size.height / 2 + 75);
            auto* times = stage::Sprite::createWithSpriteFrameName(str(items::giftNumberFrame));
            const Vec2 at(size.width / 7, size.height / 4.4f);
            times->setPosition(at);
            panel->addChild(times, 1);
            if (auto* digits = stage::LabelAtlas::create(std::to_string(giftCount), str(items::levelDigitsImage), 38, 48, '1')) {
                digits->setPosition(at + Vec2(30, -digits->getContentSize().height / 2));
                panel->addChild(digits, 1);
            }
        } else {
            picture->setPosition(width * 0.35f, size.height / 2);
        }
    }
    panel->runAction(stage::Sequence::create(stage::ScaleTo::create(0, 0), stage::ScaleTo::create(0.06f, 1.05f),
                                             stage::ScaleTo::create(0.08f, 0.95f), stage::ScaleTo::create(0.08f, 1.0f)));
}

void MainGame::menuCloseGiftBtnCallback(stage::Ref* sender, stage::NinePatchButton::EventType) {
    Gift* gift = giftOf(sender, true);
    if (!gift)
        return;
    // the panel holds the button that is calling: it goes at the next safe point
    if (gift->panel)
        gift->panel->runAction(stage::CallFuncN::create([this](stage::Node* n) { remove(n); }));
    // gift points into the list, so the veil is removed before the erase, and the panel's action
    // uses only the node it is given. After the erase gift must not be used.
    remove(gift->dim);
    const auto at = gifts.begin() + (gift - gifts.data());
    gifts.erase(at);
    stackGiftDims();
    if (gifts.empty())
        showEndButtons(true);
}
