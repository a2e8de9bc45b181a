/*
 * Checks how a shader program gets its sources, either from asset files by name or straight from
 * strings, and how a fragment source without a float precision is given one.
 */
#include "stage/render/ShaderProgram.h"
#include "stage/util/LogCapture.h"
#include "tests/stage/render/OffscreenFixture.h"

#include <gtest/gtest.h>

namespace stage {
namespace {

TEST(ShaderProgram, ReadsItsFilesThroughTheAssetsAndNamesAMissingOne) {
    test::ScopedAssetRoot root;
    root.write("gray.vsh", "attribute vec4 a_position; void main() { gl_Position = a_position; }");
    root.write("gray.fsh", "void main() { gl_FragColor = vec4(0.5); }");
    auto program = ShaderProgram::createWithFilenames("gray.vsh", "gray.fsh");
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->link());
    EXPECT_EQ(program->attribLocations().at(ShaderProgram::ATTRIBUTE_NAME_COLOR), 1);

    LogCapture capture;
    // Only the fragment file is missing, so the log has to name that one.
    EXPECT_EQ(ShaderProgram::createWithFilenames("gray.vsh", "grey.fsh"), nullptr);
    EXPECT_EQ(capture.count("grey.fsh"), 1);
}

TEST(ShaderProgram, FragmentSourcesGetAPrecisionWhereTheyLackOne) {
    struct Case {
        const char* source;
        const char* startsWith;
    } cases[] = {
        {"void main() {}", "precision mediump float;\nvoid main"},
        {"precision highp float;\nvoid main() {}", "precision highp float;"},
        {"#version 100\nvoid main() {}", "#version 100\nprecision mediump float;\n"},
    };
    for (const Case& c : cases) {
        auto program = ShaderProgram::createWithSources("void main() {}", c.source, "case");
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(program->fragmentSource().rfind(c.startsWith, 0), 0u) << c.source;
    }
}

} // namespace
} // namespace stage
