#include "stage/util/DeviceLanguage.h"

#include <cstdlib>
#include <gtest/gtest.h>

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

    for (LanguageType t : {LanguageType::Chinese, LanguageType::Arabic, LanguageType::Spanish})
        EXPECT_EQ(DeviceLanguage::fromCode(DeviceLanguage::code(t)), t);
    EXPECT_STREQ(DeviceLanguage::code(LanguageType::Other), "");
}

TEST(DeviceLanguage, OverrideWinsAndClearingFallsBackToTheSystem) {
    ::setenv("LANGUAGE", "", 1);
    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_MESSAGES", "", 1);
    ::setenv("LANG", "it_IT.UTF-8", 1);
    DeviceLanguage::setOverride("pt");
    EXPECT_EQ(DeviceLanguage::current(), LanguageType::Other);
    EXPECT_EQ(DeviceLanguage::currentCode(), "pt");
    DeviceLanguage::setOverride("ar");
    EXPECT_EQ(DeviceLanguage::current(), LanguageType::Arabic);
    DeviceLanguage::clearOverride();
    EXPECT_EQ(DeviceLanguage::current(), LanguageType::Italian);
    ::setenv("LC_ALL", "ko_KR.UTF-8", 1);
    ::setenv("LANG", "C", 1);
    EXPECT_EQ(DeviceLanguage::current(), LanguageType::Korean);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANGUAGE");
}
