/*
 * Runs the checker over fixture folders and compares its formatted findings with text files, in
 * order and line by line. The base tree must give no finding, and a case lays its own folder over
 * the base and must give exactly the lines of its .expected file. The cases come from a folder
 * listing, so adding an .expected file adds a test with no change here. Two more tests cover a
 * root that does not exist and the expansion of frame-name patterns.
 */
#include "tools/contentcheck/Checker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using contentcheck::check;
using contentcheck::expandPattern;
using contentcheck::Options;

namespace {

const fs::path kFixtures = fs::path(TOOLS_FIXTURES) / "contentcheck";

std::vector<std::string> findingLines(const Options& options) {
    std::vector<std::string> lines;
    // Findings about the term table name it by its full path; cutting the fixture folder off keeps
    // the expected files the same wherever the sources lie.
    const std::string prefix = kFixtures.string() + "/";
    for (const auto& f : check(options).findings) {
        std::string line = contentcheck::format(f);
        if (line.rfind(prefix, 0) == 0) {
            line.erase(0, prefix.size());
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> readLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST(ContentCheck, BaseFixturePassesWithEveryLanguageAndScript) {
    const auto result = check(
        {{(kFixtures / "base").string()}, (kFixtures / "base.registry").string(), (kFixtures / "base.terms").string()});
    // The message is built only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(result.findings.empty()) << contentcheck::format(result.findings.front());
    // Without this, a run that found no content to read would pass as well.
    EXPECT_GT(result.files, 30);
}

// Each case under fixtures/contentcheck/cases/ is an overlay on the base tree (its files win) and
// the exact findings it must give; <case>.registry and <case>.terms, when present, replace the base
// registry and term table.
class ContentCheckCase : public testing::TestWithParam<std::string> {};

TEST_P(ContentCheckCase, GivesExactlyItsFindings) {
    const std::string name = GetParam();
    const fs::path overlay = kFixtures / "cases" / name;
    const fs::path registry = fs::exists(kFixtures / "cases" / (name + ".registry"))
                                  ? kFixtures / "cases" / (name + ".registry")
                                  : kFixtures / "base.registry";
    Options options;
    if (fs::is_directory(overlay)) {
        // The overlay has to go in before the base, since roots are searched in order.
        options.roots.push_back(overlay.string());
    }
    options.roots.push_back((kFixtures / "base").string());
    options.registry = registry.string();
    const fs::path terms = kFixtures / "cases" / (name + ".terms");
    options.terms = (fs::exists(terms) ? terms : kFixtures / "base.terms").string();
    auto lines = findingLines(options);
    const auto expected = readLines(kFixtures / "cases" / (name + ".expected"));
    // An empty expectation would otherwise match a run that reports nothing, and the case would
    // prove nothing.
    ASSERT_FALSE(expected.empty()) << "a case must expect at least one finding";
    EXPECT_EQ(lines, expected);
}

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kFixtures / "cases")) {
        // The .expected file alone makes a case: "x.expected" gives "x", even when there is no
        // folder "x" and just a registry or term table differs.
        if (entry.path().extension() == ".expected") {
            names.push_back(entry.path().stem().string());
        }
    }
    // Directory iteration has no fixed order; sorting keeps the test order the same on every
    // machine.
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ContentCheckCase, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param;
                             // Google Test allows just letters, digits and underscores in these
                             // names, so two cases must not differ only in '-' against '_'.
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

TEST(ContentCheck, MissingRootIsAFindingNotACrash) {
    const auto result = check({{"/nonexistent/brindlewick-assets"}, "", ""});
    ASSERT_EQ(result.findings.size(), 1u);
    EXPECT_EQ(contentcheck::format(result.findings[0]), "/nonexistent/brindlewick-assets: asset root is not a folder");
}

// The game hands these patterns to printf: only one integer conversion, bare or zero-padded to at
// most three digits, may pass.
TEST(ContentCheck, FramePatternsExpandOnlyWhenPrintfSafe) {
    struct Case {
        const char* pattern;
        bool ok;
        const char* first;
    };
    const Case cases[] = {
        {"stand%02d.png", true, "stand01.png"}, {"npc%d.png", true, "npc1.png"},
        {"a%%b%03i.png", true, "a%b001.png"},   {"plain.png", false, ""},
        {"stand%s.png", false, ""},             {"a%d%d.png", false, ""},
        {"a%.2f.png", false, ""},               {"a%", false, ""},
        {"a%999999999d.png", false, ""},        {"a%04d.png", false, ""},
        {"a%2d.png", false, ""},                {"a%.3d.png", false, ""},
        {"a%-2d.png", false, ""},
    };
    for (const Case& c : cases) {
        const auto names = expandPattern(c.pattern, 1, 3);
        // This must stop the test on a mismatch, because the lines below dereference names.
        ASSERT_EQ(names.has_value(), c.ok) << c.pattern;
        if (c.ok) {
            // The end is exclusive: 1 to 3 gives frames 1 and 2.
            ASSERT_EQ(names->size(), 2u) << c.pattern;
            EXPECT_EQ(names->front(), c.first);
        }
    }
}
