/*
 * Feeds patterns to the frame-name check and the formatter together, so that both give the same
 * verdict: an accepted pattern also yields a name, a refused one yields an empty optional.
 */
#include "game/actors/FrameNamePattern.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(FrameNamePatternTest, TakesTheContentsPatternsAndRefusesWidthsPrecisionsAndOtherConversions) {
    // A null frame3 does double duty: it says that isValid must be false and that apply must
    // return nothing.
    struct Case {
        const char* pattern;
        const char* frame3; // the name of frame 3, or nullptr when refused
    };
    // Accepted are a plain %d or %i and the zero-padded widths 2 and 3, so frame 3 through
    // "stand%03d.png" gives "stand003.png"; %% stands for one percent sign.
    const Case cases[] = {
        {"stand%d.png", "stand3.png"},
        {"stand%02d.png", "stand03.png"},
        {"stand%03d.png", "stand003.png"},
        {"stand%i.png", "stand3.png"},
        {"100%%stand%02d.png", "100%stand03.png"},
        {"stand%999999999d.png", nullptr},
        {"stand%04d.png", nullptr},
        {"stand%010d.png", nullptr},
        {"stand%2d.png", nullptr},
        {"stand%.2d.png", nullptr},
        {"stand%.999999999d.png", nullptr},
        {"stand%0d.png", nullptr},
        {"stand%-2d.png", nullptr},
        {"stand%+d.png", nullptr},
        {"stand%*d.png", nullptr},
        {"stand%s.png", nullptr},
        {"stand%d%d.png", nullptr},
        {"stand.png", nullptr},
        {"stand%", nullptr},
        {"stand%0", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> name = FrameNamePattern::apply(c.pattern, 3);
        EXPECT_EQ(FrameNamePattern::isValid(c.pattern), c.frame3 != nullptr) << c.pattern;
        if (c.frame3)
            EXPECT_EQ(name, std::string(c.frame3)) << c.pattern;
        else
            EXPECT_FALSE(name) << c.pattern;
    }
}

} // namespace
