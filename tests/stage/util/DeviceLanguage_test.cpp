/*
 * Checks how language and locale codes map to the game's language values, and how the current
 * language is chosen from an override or, without one, from the locale environment variables. Both
 * the override and the environment belong to the whole process, so the second test saves the
 * variables, starts from none set, and puts them back at the end.
 */
#include "stage/util/DeviceLanguage.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace stage;

TEST(DeviceLanguage, MapsLanguageAndLocaleCodes) {
    struct Case {
        const char* code;
        LanguageType expected;
    };
    const Case cases[] = {
        {"zh", LanguageType::Chinese},
        {"zh-Hant", LanguageType::Chinese},
        {"zh_CN.UTF-8", LanguageType::Chinese},
        {"en", LanguageType::English},
        {"EN_us", LanguageType::English},
        {"de", LanguageType::German},
        {"ja", LanguageType::Japanese},
        {"fr_FR@euro", LanguageType::French},
        {"it", LanguageType::Italian},
        {"ko", LanguageType::Korean},
        {"ru", LanguageType::Russian},
        {"es-419", LanguageType::Spanish},
        {"ar", LanguageType::Arabic},
        {"pt", LanguageType::Other},
        {"nl", LanguageType::Other},
        {"hu", LanguageType::Other},
        {"C", LanguageType::Other},
        {"C.UTF-8", LanguageType::Other},
        {"POSIX", LanguageType::Other},
        {"", LanguageType::Other},
        {"eng", LanguageType::Other},
        {"jp", LanguageType::Other}, // the game's file code, not a language code
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceLanguage::fromCode(c.code), c.expected) << c.code;

    // The code given for a language must map back to that same language. Other stands for many
    // codes, so it has none of its own and gives an empty string.
    for (LanguageType t : {LanguageType::Chinese, LanguageType::Arabic, LanguageType::Spanish})
        EXPECT_EQ(DeviceLanguage::fromCode(DeviceLanguage::code(t)), t);
    EXPECT_STREQ(DeviceLanguage::code(LanguageType::Other), "");
}

TEST(DeviceLanguage, OverrideWinsAndClearingFallsBackToTheSystem) {
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // An empty optional marks a variable that was not set, so the end of the test can unset it
    // again rather than leave it empty. Values are copied because a later setenv may invalidate
    // the pointer from getenv.
    std::vector<std::optional<std::string>> saved;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        ::unsetenv(n);
    }

    ::setenv("LANG", "it_IT.UTF-8", 1);
    // An override that maps to no listed language still wins: the result is Other, not the Italian
    // of LANG.
    DeviceLanguage::setOverride("pt");
    EXPECT_EQ(DeviceLanguage::current(), LanguageType::Other);
    EXPECT_EQ(DeviceLanguage::currentCode(), "pt");
    DeviceLanguage::setOverride("ar");
    EXPECT_EQ(DeviceLanguage::current(), LanguageType::Arabic);
    DeviceLanguage::clearOverride();
    EXPECT_EQ(DeviceLanguage::current(), LanguageType::Italian);
    // A "C" locale says nothing; the next variable that names a language counts.
    ::setenv("LC_ALL", "ko_KR.UTF-8", 1);
    ::setenv("LANG", "C", 1);
    EXPECT_EQ(DeviceLanguage::current(), LanguageType::Korean);

    for (size_t i = 0; i < std::size(names); ++i) {
        if (saved[i])
            ::setenv(names[i], saved[i]->c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}
