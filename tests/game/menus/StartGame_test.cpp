#include "game/actors/Hero.h"
#include "game/core/Keys.h"
#include "game/core/Language.h"
#include "game/core/Scenes.h"
#include "game/menus/StartGame.h"
#include "stage/audio/Audio.h"
#include "stage/base/RefPtr.h"
#include "stage/data/Assets.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/director/TransitionFade.h"
#include "stage/input/EventDispatcher.h"
#include "stage/menus/Menu.h"
#include "stage/menus/MenuItemImage.h"
#include "stage/menus/MenuItemToggle.h"
#include "stage/render/Image.h"
#include "stage/render/SpriteFrame.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/Texture.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/storage/Settings.h"
#include "stage/text/Label.h"
#include "stage/util/DeviceLanguage.h"
#include "stage/util/LogCapture.h"
#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 60;

using stage::Vec2;

// The title screen on the real summary files, images and hero table, with its sheet frames made in
// code at the sizes the art gives them: the floor 852 x 360 puts the hero at y 172, and his
// 189 x 200 figure makes his touch rectangle (331.5, 172) to (520.5, 372).
class StartGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        stage::Director::resetForTests();
        stage::SpriteFrameCache::getInstance().removeSpriteFrames();
        stage::Assets::shared().clear();
        stage::Assets::shared().setBaseRoot(BRINDLEWICK_ASSET_ROOT);
        stage::Audio::shared().setBackend(nullptr);
        stage::Settings::shared().clear();
        stage::DeviceLanguage::setOverride("en");
        addFrame("mainBG.jpg", 852, 1136);
        addFrame("startfloor.png", 852, 360);
        addFrame("logo001.png", 500, 240);
        addFrame("start001.png", 260, 130);
        addFrame("start002.png", 260, 130);
        addFrame("setting01.png", 120, 124);
        addFrame("setting02.png", 120, 124);
        // the stand loop's frames, so that standing logs nothing
        for (const char* stand : {"stand01.png", "stand02.png", "stand03.png", "stand04.png"})
            addFrame(stand, 189, 200);
        addFrame("shadow01.png", 120, 32);
    }
    void TearDown() override {
        title = nullptr;
        gametest::resetEngine();
    }

    static void addFrame(const std::string& name, float width, float height) {
        gametest::addFrame(name, width, height);
    }

    static stage::Director* director() { return stage::Director::getInstance(); }
    static stage::EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            director()->mainLoop(kStep);
    }
    static void wait(float seconds) { step(static_cast<int>(seconds / kStep + 0.5f)); }

    StartGame* open() {
        stage::Scene* scene = StartGame::createScene();
        if (!scene)
            return nullptr;
        director()->runWithScene(scene);
        if (director()->getRunningScene() != scene)
            director()->mainLoop(0);
        title = static_cast<StartGame*>(scene->getChildAt(0));
        return title.get();
    }

    static void tap(Vec2 at) { swipe(at, at); }
    static void swipe(Vec2 from, Vec2 to) {
        dispatcher()->dispatchTouchBegan(from);
        dispatcher()->dispatchTouchMoved(to);
        dispatcher()->dispatchTouchEnded(to);
    }
    void pressSettings() { tap(title->getSettingBtn()->getPosition()); }
    void pressLanguage(int number) { tap(title->getLanguageBtn(number)->getPosition()); }

    /// The numbers of the marked language buttons.
    std::vector<int> marked() const {
        std::vector<int> out;
        for (int number = 1; number <= 10; ++number)
            if (title->getLanguageBtn(number)->getSelectedIndex() == 1)
                out.push_back(number);
        return out;
    }
    static stage::Label* captionOf(const stage::Node* button) {
        for (const auto& child : button->getChildren())
            if (auto* label = dynamic_cast<stage::Label*>(child.get()))
                return label;
        return nullptr;
    }
    static bool hidden(const stage::Node* node) { return !node->isVisible(); }

    stage::RefPtr<StartGame> title;
};

TEST_F(StartGameTest, LaysOutTheTitleWithTheHeroStandingOnTheFloor) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(director()->getRunningScene()->getName(), titleSceneName);
    const Vec2 center = stage::ScreenAnchors::center();

    EXPECT_EQ(title->getBackground()->getPosition(), center);
    EXPECT_EQ(title->getBackground()->getLocalZOrder(), 1);

    Hero* hero = title->getPlayer();
    EXPECT_EQ(hero->getPosition(), Vec2(center.x, 360 - 188));
    EXPECT_EQ(hero->getLocalZOrder(), 10);
    EXPECT_EQ(hero->getheroState(), 1);

    EXPECT_EQ(title->getStartBtn()->getPosition(), center);
    EXPECT_EQ(title->getSettingBtn()->getPosition(), Vec2(center.x, 350));
    EXPECT_EQ(title->getTitleMenu()->getLocalZOrder(), 9);
    EXPECT_TRUE(title->getTitleMenu()->isEnabled());

    // the panel starts closed, at the middle, its close button at the panel's top right
    EXPECT_FALSE(title->isLanguageOpen());
    EXPECT_EQ(title->getLanguageBG()->getPosition(), center);
    EXPECT_EQ(title->getLanguageBG()->getLocalZOrder(), 10);
    EXPECT_EQ(title->getCloseBtn()->getPosition(), Vec2(stage::ScreenAnchors::bottom().x + 140, center.y + 280));
    EXPECT_TRUE(hidden(title->getCloseBtn()));
    EXPECT_EQ(title->getCloseBtn()->getParent()->getLocalZOrder(), 11);
}

// Two discs turn in opposite directions behind the logo: once in 180 s and back once in 140 s.
TEST_F(StartGameTest, TheDiscsTurnInOppositeDirections) {
    ASSERT_NE(open(), nullptr);
    const Vec2 discPoint(stage::ScreenAnchors::center().x, stage::ScreenAnchors::center().y + 390);
    std::vector<stage::Sprite*> discs;
    for (const auto& child : title->getChildren())
        if (auto* sprite = dynamic_cast<stage::Sprite*>(child.get()); sprite && sprite->getPosition() == discPoint)
            discs.push_back(sprite);
    ASSERT_EQ(discs.size(), 2u);
    stage::Sprite* disc = discs[0]->getLocalZOrder() == 2 ? discs[0] : discs[1];
    stage::Sprite* light = disc == discs[0] ? discs[1] : discs[0];
    EXPECT_EQ(light->getLocalZOrder(), 3);
    EXPECT_EQ(light->getOpacity(), 200);

    wait(7);
    EXPECT_NEAR(disc->getRotation(), 360.0f * 7 / 180, 0.05f);
    EXPECT_NEAR(light->getRotation(), -360.0f * 7 / 140, 0.05f);
}

// The logo waits 1 s, then drops in 0.8 s along a path that dips below the straight line, squashing
// to 0.6 of its height over 0.3 s and back over the next 0.3 s.
TEST_F(StartGameTest, TheLogoDropsInWithASquash) {
    ASSERT_NE(open(), nullptr);
    stage::Sprite* logo = title->getLogo();
    const Vec2 center = stage::ScreenAnchors::center();
    EXPECT_EQ(logo->getPosition(), Vec2(center.x, center.y + 700));
    EXPECT_EQ(logo->getLocalZOrder(), 10);

    wait(0.95f);
    EXPECT_EQ(logo->getPositionY(), center.y + 700);
    wait(0.35f); // t = 1.3: squashed most, a third of the way
    EXPECT_NEAR(logo->getScaleY(), 0.6f, 0.02f);
    EXPECT_FLOAT_EQ(logo->getScaleX(), 1.0f);
    wait(0.1f); // t = 1.4: halfway, well below the straight line's 550
    EXPECT_LT(logo->getPositionY(), center.y + 550 - 100);
    wait(0.5f);
    EXPECT_NEAR(logo->getPositionX(), center.x, 0.01f);
    EXPECT_NEAR(logo->getPositionY(), center.y + 400, 0.01f);
    EXPECT_NEAR(logo->getScaleY(), 1.0f, 0.001f);
}

TEST_F(StartGameTest, EachButtonCarriesItsLanguagesOwnName) {
    ASSERT_NE(open(), nullptr);
    struct Row {
        int number;
        float y;
        const char* caption;
        float size;
    };
    const Row rows[] = {
        {1, 800, "中文", 28},    {2, 750, "English", 28},  {5, 700, "Français", 28}, {6, 650, "Italiano", 28},
        {10, 600, "العربية", 28}, {3, 550, "Deutsch", 28},  {4, 500, "日本語", 28},   {7, 450, "한국어", 28},
        {9, 400, "Español", 28}, {8, 350, "Русский", 28},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        stage::MenuItemToggle* button = title->getLanguageBtn(row.number);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getPosition(), Vec2(stage::ScreenAnchors::center().x, row.y));
        EXPECT_TRUE(hidden(button));
        EXPECT_EQ(button->getSelectedIndex(), 0u);
        EXPECT_EQ(button->getParent(), title->getCloseBtn()->getParent());
        stage::Label* caption = captionOf(button);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getString(), row.caption);
        EXPECT_EQ(caption->getSystemFontName(), "Arial");
        EXPECT_FLOAT_EQ(caption->getSystemFontSize(), row.size);
        EXPECT_EQ(caption->getLocalZOrder(), 1);
        const stage::Size size = button->getContentSize();
        EXPECT_GT(size.width, 0);
        EXPECT_EQ(caption->getPosition(), Vec2(size.width / 2, size.height / 2));
    }
    EXPECT_EQ(title->getLanguageBtn(0), nullptr);
    EXPECT_EQ(title->getLanguageBtn(11), nullptr);
}

// A summary file without a language name, or one that cannot be read, leaves that button without a
// caption and says which file; the screen goes on. Of two names the later one counts.
TEST_F(StartGameTest, AMissingLanguageNameIsNamedAndTheScreenGoesOn) {
    stage::Assets::shared().addOverrideRoot(BRINDLEWICK_SOURCE_DIR "/tests/game/menus/fixtures");
    stage::LogCapture log;
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(log.count("levelsGame/levels/ENsummary.xml: no entry with key \"number\" 99"), 1);
    EXPECT_GE(log.count("levelsGame/levels/ITsummary.xml"), 1);
    EXPECT_EQ(captionOf(title->getLanguageBtn(Language::English)), nullptr);
    EXPECT_EQ(captionOf(title->getLanguageBtn(Language::Italian)), nullptr);
    stage::Label* french = captionOf(title->getLanguageBtn(Language::French));
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(french->getString(), "Français");
    EXPECT_FLOAT_EQ(french->getSystemFontSize(), 31);
    ASSERT_NE(captionOf(title->getLanguageBtn(Language::Korean)), nullptr); // from the real files

    pressSettings();
    EXPECT_TRUE(title->isLanguageOpen());
    EXPECT_EQ(marked(), std::vector<int>{Language::English});
}

TEST_F(StartGameTest, LanguageCreateReadsTheDeviceLanguagesFileAndEnglishForTheRest) {
    ASSERT_NE(open(), nullptr);
    const std::pair<stage::LanguageType, const char*> cases[] = {
        {stage::LanguageType::Korean, "한국어"},
        {stage::LanguageType::Spanish, "Español"},
        {stage::LanguageType::German, "Deutsch"},
        {stage::LanguageType::Other, "English"},
    };
    for (const auto& [language, caption] : cases) {
        stage::RefPtr<stage::Label> label(title->languageCreate(language));
        ASSERT_NE(label, nullptr) << caption;
        EXPECT_EQ(label->getString(), caption);
    }
}

// Opening the panel marks one button: the chosen language (English for a stored number outside
// 1..10), else the device language, which is then stored; a device language the game does not have
// marks English and stores nothing. Opening never makes a choice.
TEST_F(StartGameTest, OpeningThePanelMarksTheLanguageInUse) {
    struct Case {
        const char* name;
        bool chosen;
        int stored; // -1: never written
        const char* device;
        int marks;
        int storedAfter;
    };
    const Case cases[] = {
        {"chosen Japanese", true, 4, "fr", 4, 4},
        {"chosen number out of range", true, 11, "fr", 2, 11},
        {"chosen, nothing stored", true, -1, "de", 2, 0},
        {"device French", false, -1, "fr", 5, 5},
        {"device Korean over an old copy", false, 3, "ko", 7, 7},
        {"unsupported device, first install", false, -1, "pt", 2, 0},
        {"unsupported device keeps the stored number", false, 6, "nl", 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.chosen)
            set(keys::choicedLanguage, true);
        if (c.stored >= 0)
            set(keys::currentLanguage, c.stored);
        stage::DeviceLanguage::setOverride(c.device);
        ASSERT_NE(open(), nullptr);

        pressSettings();
        EXPECT_TRUE(title->isLanguageOpen());
        EXPECT_EQ(marked(), std::vector<int>{c.marks});
        EXPECT_EQ(get(keys::currentLanguage), c.storedAfter);
        EXPECT_EQ(get(keys::choicedLanguage), c.chosen);
        EXPECT_EQ(stage::Settings::shared().hasKey("currentLanguage"), c.stored >= 0 || c.storedAfter != 0);
    }
}

// A press stores the choice at once and marks that button alone; the panel stays open, and every
// later reader of a localised file follows the choice.
TEST_F(StartGameTest, PressingALanguageStoresTheChoiceAndKeepsThePanelOpen) {
    stage::DeviceLanguage::setOverride("fr");
    ASSERT_NE(open(), nullptr);
    pressSettings();
    ASSERT_EQ(marked(), std::vector<int>{Language::French});

    for (int number : {Language::Russian, Language::Russian, Language::Arabic, Language::Chinese}) {
        SCOPED_TRACE(number);
        pressLanguage(number);
        EXPECT_TRUE(get(keys::choicedLanguage));
        EXPECT_EQ(get(keys::currentLanguage), number);
        EXPECT_EQ(marked(), std::vector<int>{number}); // a marked button pressed again stays marked
        EXPECT_TRUE(title->isLanguageOpen());
        EXPECT_EQ(Language::summaryFile(), Language::summaryFile(number));
        EXPECT_EQ(Language::isRightToLeft(), number == Language::Arabic);
    }

    // the device language no longer counts: reopening marks the choice
    title->languageClosed();
    stage::DeviceLanguage::setOverride("it");
    pressSettings();
    EXPECT_EQ(marked(), std::vector<int>{Language::Chinese});
    EXPECT_EQ(get(keys::currentLanguage), Language::Chinese);
}

// While the panel is open, touches on it go to the panel alone: a tap between two rows or below the
// last one presses neither start nor settings, and a swipe on it does not move the hero behind it.
TEST_F(StartGameTest, TheOpenPanelKeepsTouchesFromTheButtonsAndTheHeroBelow) {
    ASSERT_NE(open(), nullptr);
    pressSettings();
    ASSERT_TRUE(title->isLanguageOpen());
    EXPECT_FALSE(title->getTitleMenu()->isEnabled());
    title->languageClear();

    stage::LogCapture log;
    const Vec2 center = stage::ScreenAnchors::center();
    for (Vec2 gap : {Vec2(center.x, 525), Vec2(center.x, 575), Vec2(center.x, 625), Vec2(center.x + 120, 625),
                     Vec2(center.x, 300)}) {
        SCOPED_TRACE(gap.y);
        tap(gap);
        swipe(gap, Vec2(gap.x + 200, gap.y)); // a sideways swipe on the hero would turn him
        step(30);
        EXPECT_EQ(director()->getRunningScene()->getName(), titleSceneName);
        EXPECT_TRUE(marked().empty());
        EXPECT_TRUE(title->isLanguageOpen());
    }
    EXPECT_EQ(log.count("player->"), 0);
    EXPECT_EQ(log.count("touch inside player."), 0);

    // the hero's part below the panel still answers
    tap(Vec2(center.x, 200));
    EXPECT_EQ(log.count("player->setWave"), 1);

    // closed again, start leads to level selection through a 0.4 s fade through white
    tap(title->getCloseBtn()->getPosition());
    EXPECT_FALSE(title->isLanguageOpen());
    EXPECT_TRUE(hidden(title->getLanguageBtn(1)));
    EXPECT_TRUE(title->getTitleMenu()->isEnabled());
    tap(center);
    step();
    auto* fade = dynamic_cast<stage::TransitionFade*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.4f);
    EXPECT_EQ(fade->getColor(), stage::Color3B::WHITE);
    wait(0.5f);
    EXPECT_EQ(director()->getRunningScene()->getName(), "levels");
}

TEST_F(StartGameTest, TheBackKeyClosesThePanelElseLeavesTheKeyToTheGame) {
    ASSERT_NE(open(), nullptr);
    pressSettings();
    ASSERT_TRUE(title->isLanguageOpen());
    EXPECT_TRUE(dispatcher()->dispatchBackKey());
    EXPECT_FALSE(title->isLanguageOpen());
    EXPECT_TRUE(hidden(title->getCloseBtn()));
    EXPECT_TRUE(title->getTitleMenu()->isEnabled());
    EXPECT_FALSE(dispatcher()->dispatchBackKey()); // the game quits
}

// A touch is the hero's only when it begins in his touch rectangle (x - w/2, y) to (x + w/2, y + h);
// where it ends picks the gesture: on him a wave, else sideways a turn, up a dance, down a sit
// (a swipe as long across as up counts as up or down). The settings button over his head keeps its
// touches.
TEST_F(StartGameTest, SwipesThatBeginOnTheHeroPickAGesture) {
    struct Case {
        const char* name;
        Vec2 from;
        Vec2 to;
        const char* logged; // null: no gesture
        int type;
    };
    const Case cases[] = {
        {"tap", {426, 250}, {426, 250}, "player->setWave", 16},
        {"tap on the rectangle's lower corner", {331.5f, 172}, {331.5f, 172}, "player->setWave", 16},
        {"short drag that stays on him", {400, 200}, {500, 360}, "player->setWave", 16},
        {"sideways", {426, 250}, {750, 300}, "player->setRotate", 21},
        {"sideways, to the left", {426, 250}, {100, 200}, "player->setRotate", 21},
        {"up", {426, 250}, {450, 700}, "player->setGetDown", 19},
        {"down", {426, 250}, {400, 40}, "player->setSitDown", 18},
        {"diagonal up", {426, 250}, {626, 450}, "player->setGetDown", 19},
        {"diagonal down", {426, 250}, {226, 50}, "player->setSitDown", 18},
        {"begins on the settings button over his head", {426, 320}, {750, 320}, nullptr, 0},
        {"begins beside him, ends on him", {100, 250}, {426, 250}, nullptr, 0},
        {"begins below his rectangle", {426, 120}, {426, 250}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_NE(open(), nullptr);
        Hero* hero = title->getPlayer();
        const int before = hero->getLastAction();
        stage::LogCapture log;
        swipe(c.from, c.to);
        if (c.logged) {
            EXPECT_EQ(log.count("touch began."), 1);
            EXPECT_EQ(log.count("start touch x is"), 1);
            EXPECT_EQ(log.count("touch inside player."), 1);
            EXPECT_EQ(log.count(c.logged), 1);
            EXPECT_EQ(log.count("player->"), 1);
            EXPECT_EQ(hero->getLastAction(), c.type);
            EXPECT_EQ(title->getPlayerRect(), stage::Rect(426 - 94.5f, 172, 189, 200));
        } else {
            EXPECT_EQ(log.count("touch inside player."), 0);
            EXPECT_EQ(log.count("player->"), 0);
            EXPECT_EQ(hero->getLastAction(), before);
        }
        EXPECT_EQ(director()->getRunningScene()->getName(), titleSceneName);
        EXPECT_FALSE(title->isLanguageOpen());
    }
}

} // namespace
