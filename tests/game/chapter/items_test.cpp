/*
 * Tests how MainGame handles the hero's particle powers and the gift boxes shown at the end of a
 * chapter. The power tests open a chapter through the fixture, either set a toggle and call the
 * particle callback by hand or store settings before opening, then compare the game's members, the
 * stored keys and the scene nodes with a table of expected values. The gift test stacks three
 * boxes and follows them through opening and closing. Stored settings are shared state read while
 * a chapter opens, so a test must write them before calling open().
 */
#include "game/actors/Hero.h"
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/menus/MenuItemToggle.h"
#include "stage/particles/ParticleSystem.h"
#include "stage/scene/NinePatchSprite.h"
#include "stage/scene/Sprite.h"
#include "stage/text/Label.h"
#include "stage/text/LabelAtlas.h"
#include "stage/util/LogCapture.h"
#include "tests/game/chapter/RewardsFixture.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using stage::Vec2;

struct Multipliers {
    float speed, parameter, jump, fireRange;
};
// The values expected with no power on. Fire range rests at 0.5, not 1.0, so a power whose fire
// range is 1.0 doubles it.
constexpr Multipliers kNone{1.0f, 1.0f, 1.0f, 0.5f};

struct Power {
    int choice;
    const char* name;
    const char* effect;
    Multipliers multipliers;
};
// Ordered by choice, so the entry for a choice sits at index choice - 1. toggles() returns the
// buttons in the same order, and the two must be changed together.
const std::array<Power, 6> kPowers{{
    {1, "smoke", "particles/smoke02.plist", {0.58f, 0.8f, 1.2f, 0.5f}},
    {2, "meteor", "particles/metoer02.plist", {1.2f, 1.15f, 0.9f, 0.8f}},
    {3, "fire", "particles/classicFire.plist", {1.1f, 1.0f, 1.0f, 1.0f}},
    {4, "galaxy", "particles/gravityFire.plist", {1.0f, 1.0f, 1.0f, 1.0f}},
    {5, "sun", "particles/cyanFire.plist", {1.1f, 1.0f, 1.0f, 1.5f}},
    {6, "flower", "particles/flower.plist", {1.0f, 1.0f, 1.8f, 0.6f}},
}};

class ItemsTest : public chaptertest::RewardsFixture {
  protected:
    // Index i belongs to choice i + 1: the galaxy toggle, choice 4, is at index 3.
    static std::array<stage::MenuItemToggle*, 6> toggles(const MainGame* game) {
        return {game->hud.smokeToggle,  game->hud.meteorToggle, game->hud.fireToggle,
                game->hud.galaxyToggle, game->hud.sunToggle,    game->hud.flowerToggle};
    }
    /// The four members, and (with `stored`) the four stored floats.
    static void expectMultipliers(const MainGame* game, const Multipliers& m, bool stored = true) {
        EXPECT_FLOAT_EQ(game->particleSpeed, m.speed);
        EXPECT_FLOAT_EQ(game->particleParameter, m.parameter);
        EXPECT_FLOAT_EQ(game->particleJump, m.jump);
        EXPECT_FLOAT_EQ(game->particleFireRange, m.fireRange);
        if (!stored)
            return;
        EXPECT_FLOAT_EQ(get(keys::particleSpeed), m.speed);
        EXPECT_FLOAT_EQ(get(keys::particleParameter), m.parameter);
        EXPECT_FLOAT_EQ(get(keys::particleJump), m.jump);
        EXPECT_FLOAT_EQ(get(keys::particleFireRange), m.fireRange);
    }
    static void storeMultipliers(const Multipliers& m) {
        set(keys::particleSpeed, m.speed);
        set(keys::particleParameter, m.parameter);
        set(keys::particleJump, m.jump);
        set(keys::particleFireRange, m.fireRange);
    }
    static int particlesOn(const stage::Node* node) { return countChildren<stage::ParticleSystem>(node); }
    // Gives an empty string both when there is no effect and when the node is not a particle
    // system, because dynamic_cast yields null in either case.
    static std::string effectFile(const MainGame* game) {
        auto* effect = dynamic_cast<const stage::ParticleSystem*>(game->heroParticle);
        return effect ? effect->getFile() : "";
    }

    /// The gift's panel texts, title first.
    static std::vector<std::string> panelTexts(const MainGame::Gift& gift) {
        std::vector<std::string> texts;
        for (const auto& child : gift.panel->getChildren())
            if (auto* label = dynamic_cast<stage::Label*>(child.get()))
                texts.push_back(label->getString());
        return texts;
    }
    // Returns the first digit label's text. An empty string means the panel has no such label,
    // which is how a count of 0 is recognised.
    static std::string panelCount(const MainGame::Gift& gift) {
        for (const auto& child : gift.panel->getChildren())
            if (auto* digits = dynamic_cast<stage::LabelAtlas*>(child.get()))
                return digits->getString();
        return "";
    }
    // Looks at direct children only. The tags told apart here are 1 for a box's menu, 2 for its
    // glow, 3 for an open panel and 4 for the dimming.
    static int childrenTagged(const MainGame* game, int tag) {
        int n = 0;
        for (const auto& child : game->getChildren())
            n += child->getTag() == tag ? 1 : 0;
        return n;
    }
    // In the order award, home, again, next, so one comparison covers the whole row.
    static std::vector<bool> endButtons(const MainGame* game) {
        return {shown(game->hud.awardBtn), shown(game->hud.homeBtn), shown(game->hud.againBtn),
                shown(game->hud.nextBtn)};
    }
    static void tapCenter() {
        dispatcher()->dispatchTouchBegan(stage::ScreenAnchors::center());
        dispatcher()->dispatchTouchEnded(stage::ScreenAnchors::center());
    }
    // The callback is given the gift's own button, which tells it which of several open panels to
    // close. The gift reference points into game->gifts and must not be used once that entry has
    // been removed.
    static void close(MainGame* game, const MainGame::Gift& gift) {
        game->menuCloseGiftBtnCallback(gift.closeButton, stage::NinePatchButton::EventType::TouchDown);
    }
};

TEST_F(ItemsTest, EachPowerStoresItsFourMultipliersAndOffStoresNone) {
    MainGame* game = open(1, 6);
    for (const Power& power : kPowers) {
        SCOPED_TRACE(power.name);
        // Turning all six on first gives the callback something to undo. With the others already
        // off, the check that only one stays selected would prove nothing.
        for (auto* toggle : toggles(game))
            toggle->setSelectedIndex(1); // the handler switches the other five off
        stage::MenuItemToggle* toggle = toggles(game)[static_cast<size_t>(power.choice - 1)];
        game->menuParticleCallback(toggle);
        EXPECT_EQ(get(keys::particleChoice), power.choice);
        expectMultipliers(game, power.multipliers);
        for (auto* other : toggles(game))
            EXPECT_EQ(other->getSelectedIndex(), other == toggle ? 1u : 0u);
        EXPECT_TRUE(shown(game->hud.effectPanel));
        EXPECT_TRUE(shown(game->hud.effectTitle));
        // Texts are numbered from a base plus the choice: smoke gives description 11 and title 61.
        // Switching off follows the same rule with choice 0, hence 10 and 60 below.
        EXPECT_EQ(game->hud.effectTextLabel->getString(), "description " + std::to_string(10 + power.choice));
        EXPECT_EQ(game->hud.effectTitleLabel->getString(), "title " + std::to_string(60 + power.choice));

        ASSERT_NE(game->heroParticle, nullptr);
        EXPECT_EQ(effectFile(game), power.effect);
        EXPECT_EQ(game->heroParticle->getParent(), game->getPlayer());
        EXPECT_EQ(game->heroParticle->getLocalZOrder(), -1);
        const stage::Size hero = game->getPlayer()->getContentSize();
        EXPECT_EQ(game->heroParticle->getPosition(), Vec2(hero.width / 2, hero.height / 2 + 10));
        EXPECT_EQ(particlesOn(game->getPlayer()), 1); // the power before it is gone
        // Galaxy alone shows the gravity sign and keeps one action running on it. For the other
        // powers the sign must be both hidden and idle.
        const bool galaxy = power.choice == 4;
        EXPECT_EQ(shown(game->hud.gravitySign), galaxy);
        EXPECT_EQ(game->hud.gravitySign->getNumberOfRunningActions(), galaxy ? 1u : 0u);

        toggle->setSelectedIndex(0);
        game->menuParticleCallback(toggle);
        EXPECT_EQ(get(keys::particleChoice), 0);
        expectMultipliers(game, kNone);
        EXPECT_EQ(game->heroParticle, nullptr);
        EXPECT_EQ(particlesOn(game->getPlayer()), 0);
        EXPECT_FALSE(shown(game->hud.gravitySign));
        EXPECT_EQ(game->hud.effectTextLabel->getString(), "description 10");
        EXPECT_EQ(game->hud.effectTitleLabel->getString(), "title 60");
    }
}

TEST_F(ItemsTest, FogChaptersScaleTheHerosLightToTheNewFireRangeAtOnce) {
    struct Case {
        const char* name;
        int level;
        bool fireScale;
        float sun, off; // the light's scale after sun on, then off
    };
    for (const Case c : {Case{"fog chapter", 3, false, 1.5f, 0.5f}, Case{"fire scale set", 3, true, 1.0f, 1.0f},
                         Case{"no fog", 4, false, 1.0f, 1.0f}}) {
        SCOPED_TRACE(c.name);
        // Settings outlive a game, so each case starts from empty ones. The flag is then set
        // before open() so that the new chapter can see it.
        stage::Settings::shared().clear();
        set(keys::fireScale, c.fireScale);
        MainGame* game = open(c.level, 6);
        std::vector<stage::Sprite*> lights;
        // Fresh sprites replace the three light members after the chapter has opened, so any scale
        // other than 1.0 must come from the callback. Adding them to the game keeps them in its
        // scene.
        for (stage::Sprite** light :
             {&game->effects.heroLight, &game->effects.heroStencil, &game->effects.heroStencilOuter}) {
            *light = stage::Sprite::create();
            game->addChild(*light);
            lights.push_back(*light);
        }
        game->hud.sunToggle->setSelectedIndex(1);
        game->menuParticleCallback(game->hud.sunToggle);
        for (const stage::Sprite* light : lights)
            EXPECT_FLOAT_EQ(light->getScale(), c.sun);
        game->hud.sunToggle->setSelectedIndex(0);
        game->menuParticleCallback(game->hud.sunToggle);
        for (const stage::Sprite* light : lights)
            EXPECT_FLOAT_EQ(light->getScale(), c.off);
    }
}

// The stored power at the chapter start: an owned one is chosen again; one no longer owned counts
// as none; level 3 (outside -28) shows no effect but keeps the multipliers of an owned power.
TEST_F(ItemsTest, StoredPowerIsRestoredAtTheChapterStartOnlyWhileItIsOwned) {
    const Multipliers meteor = kPowers[1].multipliers;
    struct Case {
        const char* name;
        int level, chapter;
        bool owned;
        int choice;
        Multipliers multipliers;
        bool effect;
        const char* file; // on the hero, or on the torch the fog chapters give him
    };
    // The chapter matters only for level 3: chapter 6 shows no effect there, while -28 does, with
    // a different particle file from the one used on level 1.
    const Case cases[] = {
        {"owned", 1, 6, true, 2, meteor, true, "particles/metoer02.plist"},
        {"taken back", 1, 6, false, 0, kNone, false, ""},
        {"owned, level 3", 3, 6, true, 2, meteor, false, ""},
        {"taken back, level 3", 3, 6, false, 0, kNone, false, ""},
        {"owned, level 3 chapter -28", 3, -28, true, 2, meteor, true, "particles/metoer03.plist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage::Settings::shared().clear();
        set(keys::particleChoice, 2);
        // Stored even for a power that is not owned, so that the case proves the old values are
        // reset to kNone rather than merely absent.
        storeMultipliers(meteor);
        set(keys::meteor, c.owned);
        // Must exist before open(), because the messages checked below are logged while the
        // chapter starts.
        stage::LogCapture log;
        MainGame* game = open(c.level, c.chapter);
        EXPECT_EQ(get(keys::particleChoice), c.choice);
        expectMultipliers(game, c.multipliers);
        EXPECT_EQ(game->heroParticle != nullptr, c.effect);
        // The effect hangs on the torch when the chapter has one, otherwise on the hero. The cast
        // gives both branches the type Node*.
        stage::Node* carrier =
            game->effects.torch ? game->effects.torch : static_cast<stage::Node*>(game->getPlayer());
        EXPECT_EQ(particlesOn(carrier), c.effect ? 1 : 0);
        if (c.effect) {
            EXPECT_EQ(effectFile(game), c.file);
            EXPECT_EQ(game->hud.meteorToggle->getSelectedIndex(), 1u);
            EXPECT_EQ(log.count("particleChoce = 02"), 1);
        }
        // Tests the choice, not the effect: an owned power on level 3 has no effect yet keeps
        // choice 2, so it must not enter here.
        if (c.choice == 0) {
            EXPECT_EQ(game->hud.meteorToggle->getSelectedIndex(), 0u);
        }
    }
}

TEST_F(ItemsTest, NoStoredPowerMeansNoEffect) {
    stage::LogCapture log;
    MainGame* game = open(1, 6);
    EXPECT_EQ(log.count("particleChoce = 00"), 1);
    EXPECT_EQ(log.count("particle is not start"), 1);
    EXPECT_EQ(game->heroParticle, nullptr);
    expectMultipliers(game, kNone, false); // nothing stored: the defaults
}

TEST_F(ItemsTest, StackedGiftBoxesEachKeepTheirOwnKindAndCount) {
    set(keys::Chapter, 40);
    MainGame* game = open(1, 6);
    game->winCallback(nullptr);
    // The row after a win, kept to check at the end that closing the last gift brings back exactly
    // these buttons.
    const std::vector<bool> buttons{false, true, true, true};
    ASSERT_EQ(endButtons(game), buttons);

    // Every box gets a different kind and count, so values mixed up between boxes would show.
    game->giftBox(21, 2);
    game->giftBox(22, 3);
    game->giftBox(23, 0);
    // These two members follow the latest gift handled: the last one given for now, and later the
    // one just opened, when they become 22 and 3.
    EXPECT_EQ(game->giftKind, 23);
    EXPECT_EQ(game->giftCount, 0);
    EXPECT_EQ(childrenTagged(game, 4), 3); // dimming
    EXPECT_EQ(childrenTagged(game, 1), 3); // the boxes' menus
    EXPECT_EQ(childrenTagged(game, 2), 3); // glows
    EXPECT_EQ(game->gifts[0].dim->getOpacity(), 128);
    EXPECT_EQ(game->gifts[0].dim->getLocalZOrder(), 200);
    // three veils of 128 are drawn as one that lets through what they let through: (127/255)^3
    EXPECT_FALSE(game->gifts[0].dim->isVisible());
    EXPECT_FALSE(game->gifts[1].dim->isVisible());
    EXPECT_TRUE(game->gifts[2].dim->isVisible());
    // 255 * (1 - (127/255)^3) is about 223.5, stored as 223. The hidden veils stay in the scene,
    // so the count for tag 4 is still 3.
    EXPECT_EQ(game->gifts[2].dim->getOpacity(), 223);
    EXPECT_EQ(game->gifts[0].boxMenu->getLocalZOrder(), 202);
    EXPECT_EQ(game->gifts[0].glow->getLocalZOrder(), 201);
    EXPECT_EQ(endButtons(game), (std::vector<bool>{false, false, false, false}));
    wait(0.8f); // the boxes have popped up

    // a tap opens the topmost box: the last one given
    tapCenter();
    ASSERT_NE(game->gifts[2].panel, nullptr);
    EXPECT_EQ(game->gifts[1].panel, nullptr);
    EXPECT_EQ(panelTexts(game->gifts[2]), (std::vector<std::string>{"Feather", "One more try"}));
    EXPECT_EQ(panelCount(game->gifts[2]), ""); // a count of 0 shows no number
    // Opening a box removes its menu and adds a panel, so tag 1 drops from 3 to 2 while tag 3
    // rises to 1.
    EXPECT_EQ(childrenTagged(game, 1), 2);
    EXPECT_EQ(childrenTagged(game, 3), 1); // the panel

    tapCenter();
    ASSERT_NE(game->gifts[1].panel, nullptr);
    EXPECT_EQ(game->giftKind, 22);
    EXPECT_EQ(game->giftCount, 3);
    EXPECT_EQ(panelTexts(game->gifts[1]), (std::vector<std::string>{"Quiet", "Silence for a while"}));
    EXPECT_EQ(panelCount(game->gifts[1]), "3");

    // closing a panel closes that one: the other stays open
    stage::Node* feather = game->gifts[2].panel;
    close(game, game->gifts[1]);
    step();
    ASSERT_EQ(game->gifts.size(), 2u);
    EXPECT_EQ(game->gifts[1].panel, feather);
    EXPECT_EQ(feather->getParent(), game);
    EXPECT_EQ(childrenTagged(game, 3), 1);
    EXPECT_EQ(childrenTagged(game, 4), 2);
    EXPECT_TRUE(game->gifts[1].dim->isVisible());
    // 255 * (1 - (127/255)^2) is about 191.75, which rounds to 192. Cutting off the fraction would
    // give 191.
    EXPECT_EQ(game->gifts[1].dim->getOpacity(), 192) << "two veils' worth";
    EXPECT_EQ(endButtons(game), (std::vector<bool>{false, false, false, false}));

    // Index 1 now means the feather panel, the one opened first.
    close(game, game->gifts[1]);
    step();
    EXPECT_EQ(endButtons(game), (std::vector<bool>{false, false, false, false})); // one box is still closed

    // The first box given is the last to open, and it still holds its own kind and count after the
    // other two have come and gone.
    tapCenter();
    ASSERT_NE(game->gifts[0].panel, nullptr);
    EXPECT_EQ(panelTexts(game->gifts[0]), (std::vector<std::string>{"Helper", "A friend who lets go for you"}));
    EXPECT_EQ(panelCount(game->gifts[0]), "2");
    close(game, game->gifts[0]);
    step();
    EXPECT_TRUE(game->gifts.empty());
    EXPECT_EQ(endButtons(game), buttons);
    // No menu, glow, panel or dimming may remain once the list of gifts is empty.
    for (int tag : {1, 2, 3, 4})
        EXPECT_EQ(childrenTagged(game, tag), 0) << "tag " << tag;
}

} // namespace
