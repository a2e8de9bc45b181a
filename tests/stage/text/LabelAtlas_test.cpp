/*
 * Checks a label that draws text from a grid of equal cells, using a small character map made at
 * run time. The fixture writes the map as a PNG into a temporary directory and adds that directory
 * as an asset override root, so labels can name it by its relative path. The tests then go from
 * the label's size, to the cell found for a character, to the vertices recorded for a frame, to
 * what is logged when the map or a cell cannot be found. The director, the texture cache and the
 * assets are shared by the whole process, so they are put back around each test.
 */
#include "stage/data/Assets.h"
#include "stage/director/Director.h"
#include "stage/render/NullRenderer.h"
#include "stage/render/TextureCache.h"
#include "stage/text/LabelAtlas.h"
#include "stage/util/LogCapture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace stage {
namespace {

namespace fs = std::filesystem;

// A character map of 4 x 3 cells of 10 x 12 pixels, each cell filled with its own index as red.
class LabelAtlasTest : public testing::Test {
  protected:
    void SetUp() override {
        Director::resetForTests();
        TextureCache::getInstance().removeAllTextures();
        // Copied before the override root is added, so that TearDown can assign it back and later
        // tests do not search a deleted directory.
        saved_ = Assets::shared();
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("brindlewick-atlas-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "mainGame");
        Image map;
        map.width = 40;
        map.height = 36;
        for (int y = 0; y < map.height; ++y) {
            for (int x = 0; x < map.width; ++x) {
                // Integer division finds the cell: pixel (15, 13) gives 1 * 4 + 1 = 5, stored as
                // red 100. The last cell, 11, gives 220, which still fits a byte.
                const auto cell = static_cast<std::uint8_t>((y / 12) * 4 + x / 10);
                map.rgba.insert(map.rgba.end(), {static_cast<std::uint8_t>(cell * 20), 0, 0, 255});
            }
        }
        ASSERT_TRUE(map.savePng((dir_ / "mainGame/number02.png").string()));
        Assets::shared().addOverrideRoot(dir_.string());
    }
    void TearDown() override {
        Assets::shared() = saved_;
        TextureCache::getInstance().removeAllTextures();
        fs::remove_all(dir_);
        Director::resetForTests();
    }

    Assets saved_;
    fs::path dir_;
};

TEST_F(LabelAtlasTest, SizeIsCellsTimesCharacters) {
    LabelAtlas* label = LabelAtlas::create("305", "mainGame/number02.png", 10, 12, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(30, 12));
    label->setString("12345");
    EXPECT_EQ(label->getContentSize(), Size(50, 12));
    // An empty string loses its width but keeps the height of one cell.
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 12));
}

TEST_F(LabelAtlasTest, CellsGoLeftToRightThenDown) {
    LabelAtlas* label = LabelAtlas::create("0", "mainGame/number02.png", 10, 12, '0');
    struct Case {
        char ch;
        bool found;
        int column, row;
    };
    // Twelve cells from '0' reach ';', which is 11 codes on: row 11 / 4 = 2, column 11 % 4 = 3.
    // '<' is one past the last cell and '/' one before the first.
    const Case cases[] = {{'0', true, 0, 0}, {'3', true, 3, 0},  {'4', true, 0, 1}, {'9', true, 1, 2},
                          {';', true, 3, 2}, {'<', false, 0, 0}, {'/', false, 0, 0}};
    for (const Case& c : cases) {
        int column = -1;
        int row = -1;
        EXPECT_EQ(label->cellFor(static_cast<unsigned char>(c.ch), column, row), c.found) << c.ch;
        if (c.found) {
            EXPECT_EQ(column, c.column) << c.ch;
            EXPECT_EQ(row, c.row) << c.ch;
        }
    }
    // The level-selection map starts at '1'.
    LabelAtlas* fromOne = LabelAtlas::create("1", "mainGame/number02.png", 10, 12, '1');
    int column = -1;
    int row = -1;
    EXPECT_TRUE(fromOne->cellFor('1', column, row));
    EXPECT_EQ(column, 0);
}

TEST_F(LabelAtlasTest, DrawsOneQuadPerCharacterWithItsCell) {
    LabelAtlas* label = LabelAtlas::create("50", "mainGame/number02.png", 10, 12, '0');
    // With a zero anchor the label's left edge lies at x = 100, so vertex positions compare
    // directly.
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(100, 200);
    NullRenderer renderer;
    renderer.beginFrame(0, 0, 852, 1136);
    label->visit(renderer, AffineTransform::IDENTITY, true);
    renderer.endFrame();
    ASSERT_EQ(renderer.batches().size(), 1u);
    const auto& v = renderer.batches()[0].vertices;
    ASSERT_EQ(v.size(), 8u);
    // '5' is cell (1, 1): u from 10/40 to 20/40, v from 12/36 to 24/36, drawn at x 100..110.
    float minU = 1, maxU = 0, minV = 1, maxV = 0, minX = 1e9f, maxX = -1e9f;
    // The first four vertices are the quad of '5'. Taking extremes keeps the check free of the
    // corner order.
    for (std::size_t i = 0; i < 4; ++i) {
        minU = std::min(minU, v[i].u);
        maxU = std::max(maxU, v[i].u);
        minV = std::min(minV, v[i].v);
        maxV = std::max(maxV, v[i].v);
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
    }
    EXPECT_FLOAT_EQ(minU, 0.25f);
    EXPECT_FLOAT_EQ(maxU, 0.5f);
    EXPECT_FLOAT_EQ(minV, 1.f / 3.f);
    EXPECT_FLOAT_EQ(maxV, 2.f / 3.f);
    EXPECT_FLOAT_EQ(minX, 100);
    EXPECT_FLOAT_EQ(maxX, 110);
    EXPECT_FLOAT_EQ(v[4].x < v[5].x ? v[4].x : v[5].x, 110); // '0' follows at 110
}

TEST_F(LabelAtlasTest, MissingMapOrCellLogsAndDrawsWhatItCan) {
    {
        LogCapture capture;
        LabelAtlas* missing = LabelAtlas::create("12", "mainGame/nothing.png", 48, 58, '0');
        ASSERT_NE(missing, nullptr);
        // The size comes from the cell size passed in, not from the map: 2 x 48 = 96 wide even
        // though nothing was loaded.
        EXPECT_EQ(missing->getContentSize(), Size(96, 58));
        EXPECT_EQ(capture.count("mainGame/nothing.png"), 1);
        NullRenderer renderer;
        renderer.beginFrame(0, 0, 852, 1136);
        missing->visit(renderer, AffineTransform::IDENTITY, true);
        renderer.endFrame();
        EXPECT_TRUE(renderer.batches().empty());
    }
    LogCapture capture;
    // 'x' lies 72 codes after '0', outside the twelve cells, so only '1' and '2' give quads: 2 x 4
    // = 8 vertices.
    LabelAtlas* label = LabelAtlas::create("1x2", "mainGame/number02.png", 10, 12, '0');
    NullRenderer renderer;
    for (int frame = 0; frame < 3; ++frame) {
        renderer.beginFrame(0, 0, 852, 1136);
        label->visit(renderer, AffineTransform::IDENTITY, true);
        renderer.endFrame();
        ASSERT_EQ(renderer.batches().size(), 1u);
        EXPECT_EQ(renderer.batches()[0].vertices.size(), 8u);
    }
    EXPECT_EQ(capture.count("mainGame/number02.png"), 1) << "logged once, not every frame";
}

} // namespace
} // namespace stage
