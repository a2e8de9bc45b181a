/*
 * Checks the path from note names through score parsing to rendered samples, using short scores
 * written inline. The parsing cases compare beats, frequencies and error prefixes with values
 * worked out by hand; the rendering case passes a parsed score to render() and compares whole
 * results. The cases share no state, since each builds its own input.
 */
#include "tools/synth/Score.h"
#include "tools/synth/Synth.h"

#include <gtest/gtest.h>

using namespace synth;

TEST(Score, NoteNamesGiveEqualTemperedFrequencies) {
    struct Case {
        const char* name;
        double hz;
    };
    // C4 lies nine semitones below A4, so 440 * 2^(-9/12) = 261.6256. A#4 and Bb4 spell the same
    // pitch and must agree.
    const Case cases[] = {{"A4", 440.0}, {"A5", 880.0}, {"C4", 261.6256}, {"A#4", 466.1638}, {"Bb4", 466.1638},
                          {"C0", 16.3516}, {"B9", 15804.27}};
    for (const Case& c : cases) {
        // The tolerance scales with pitch: 0.0044 Hz at A4, about 0.16 Hz at B9.
        EXPECT_NEAR(noteFrequency(c.name), c.hz, c.hz * 1e-5) << c.name;
    }
    for (const char* bad : {"H4", "A", "A10", "Ax4", "a4"}) {
        EXPECT_THROW(noteFrequency(bad), ScoreError) << bad;
    }
}

TEST(Score, ParsesLengthsRestsGlidesAndComments) {
    const Score s = parseScore("tempo 90   # slow\n"
                               "instrument lead wave=square duty=0.25 a=0 d=0.1 s=0.5 r=0.2\n"
                               "voice v lead\n"
                               "v: C#4/8 D4 | r/4. E4/2*3 C4>C5/16@0.5\n"
                               "v: #a whole line of comment\n",
                               "t.score");
    EXPECT_EQ(s.tempo, 90);
    const Instrument& lead = s.instruments.at("lead");
    EXPECT_EQ(lead.wave, Wave::Square);
    EXPECT_EQ(lead.duty, 0.25);
    EXPECT_EQ(lead.attack, 0);
    ASSERT_EQ(s.voices.size(), 1u);
    const auto& n = s.voices[0].notes;
    // The bar sign and the comment line add no notes, and the # inside C#4 is a sharp, not the
    // start of a comment.
    ASSERT_EQ(n.size(), 5u);
    EXPECT_EQ(n[0].beats, 0.5);
    EXPECT_NEAR(n[0].frequency, 277.1826, 1e-3);
    EXPECT_EQ(n[1].beats, 0.5); // no length: the previous note's
    EXPECT_TRUE(n[2].rest);
    // A quarter is one beat and its dot adds half: 1 * 1.5. The next note is a half note times
    // three: 2 * 3 = 6.
    EXPECT_EQ(n[2].beats, 1.5);
    EXPECT_EQ(n[3].beats, 6.0);
    EXPECT_EQ(n[4].beats, 0.25);
    EXPECT_NEAR(n[4].toFrequency, 2 * n[4].frequency, 1e-9);
    EXPECT_EQ(n[4].velocity, 0.5);
}

TEST(Score, ErrorsNameFileAndLine) {
    struct Case {
        const char* text;
        const char* where;
    };
    // The last text has no single line at fault, so its prefix carries the file name without a
    // line number.
    const Case cases[] = {
        {"tempo 90\ninstrument a wave=sqare\n", "x.score:2: "},
        {"instrument a\nvoice v b\n", "x.score:2: "},
        {"instrument a\nvoice v a\nv: C4/0\n", "x.score:3: "},
        {"instrument a\nvoice v a\nw: C4/4\n", "x.score:3: "},
        {"instrument a\nvoice v a\nv: Q4/4\n", "x.score:3: "},
        {"tempo fast\n", "x.score:1: "},
        {"tempo 120\n", "x.score: "},
    };
    for (const Case& c : cases) {
        try {
            parseScore(c.text, "x.score");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ScoreError& e) {
            // rfind from position 0 can match at the start alone, which makes this a prefix test.
            EXPECT_EQ(std::string(e.what()).rfind(c.where, 0), 0u) << e.what();
        }
    }
}

TEST(Synth, RendersDeterministicallyAndLoopsToTheExactLength) {
    const std::string text = "tempo 120\nseed 5\nloop on\n"
                             "instrument n wave=noise a=0.001 d=0.05 s=0.2 r=0.4\n"
                             "instrument t wave=triangle a=0.01 d=0.1 s=0.5 r=0.5\n"
                             "voice a n\nvoice b t\n"
                             "a: x/4 x/4 x/4 x/4\nb: C4/2 G4/2\n";
    const Score score = parseScore(text, "loop.score");
    const auto one = render(score);
    EXPECT_EQ(one, render(parseScore(text, "loop.score")));
    // four beats at 120 per minute: two seconds, the releases wrapped onto the start
    EXPECT_EQ(one.size(), 2u * 44100u);
    EXPECT_NE(one.front(), 0);

    Score reseeded = score;
    reseeded.seed = 6;
    EXPECT_NE(render(reseeded), one);

    Score once = score;
    once.loop = false;
    EXPECT_GT(render(once).size(), one.size()); // the last release rings on
}
