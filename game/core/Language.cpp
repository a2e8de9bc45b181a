/*
 * Settles on a language number and turns it into the paths of localised files. The number comes
 * from the stored choice or the device, passes one range check and then indexes the code table.
 * The path overloads without a language number ask `fileLanguage` for it and hand over to those
 * that take one.
 */
#include "game/core/Language.h"

#include "game/core/Keys.h"

#include <array>
#include <cstdio>

namespace {

// Ordered by language number minus one, so it must keep step with the constants in `Language`:
// Spanish, 9, finds "ESP" at index 8.
constexpr std::array<std::string_view, 10> kCodes{"CN", "EN", "DE", "JP",  "FR",
                                                  "IT", "KR", "RU", "ESP", "AE"};

int supportedOrEnglish(int number) {
    return number >= 1 && number <= 10 ? number : Language::English;
}

} // namespace

std::string_view Language::code(int number) {
    return kCodes[supportedOrEnglish(number) - 1];
}

int Language::fromDevice(stage::LanguageType device) {
    switch (device) {
    case stage::LanguageType::Chinese:
        return Chinese;
    case stage::LanguageType::English:
        return English;
    case stage::LanguageType::German:
        return German;
    case stage::LanguageType::Japanese:
        return Japanese;
    case stage::LanguageType::French:
        return French;
    case stage::LanguageType::Italian:
        return Italian;
    case stage::LanguageType::Korean:
        return Korean;
    case stage::LanguageType::Russian:
        return Russian;
    case stage::LanguageType::Spanish:
        return Spanish;
    case stage::LanguageType::Arabic:
        return Arabic;
    case stage::LanguageType::Other:
        break;
    }
    // Zero lies outside the ten, so `fileLanguage` turns it into English.
    return 0;
}

int Language::fileLanguage() {
    if (get(keys::choicedLanguage))
        return supportedOrEnglish(get(keys::currentLanguage));
    return supportedOrEnglish(fromDevice(stage::DeviceLanguage::current()));
}

std::string Language::summaryFile() {
    return summaryFile(fileLanguage());
}

std::string Language::summaryFile(int number) {
    return "levelsGame/levels/" + std::string(code(number)) + "summary.xml";
}

std::string Language::dialogueFile(int npc) {
    return dialogueFile(npc, fileLanguage());
}

std::string Language::dialogueFile(int npc, int number) {
    char file[32];
    // Even the longest int takes 11 characters, 19 bytes with the fixed text and terminator, so
    // the name always fits.
    std::snprintf(file, sizeof file, "npc%02d.xml", npc);
    return "levelsGame/talking/" + std::string(code(number)) + "/" + file;
}

bool Language::isRightToLeft() {
    // Tests the raw stored number, without the `choicedLanguage` check or device fallback of
    // `fileLanguage`.
    return get(keys::currentLanguage) == Arabic;
}
