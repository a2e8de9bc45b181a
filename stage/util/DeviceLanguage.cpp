/*
 * Works out a language code from a process-wide override, SDL's locale list or the environment,
 * and maps it to the enum through one table. Codes from all three sources go through the same
 * trimming to a lower-case language part, so the override is stored raw and trimmed at each read.
 */
#include "stage/util/DeviceLanguage.h"

#include <SDL.h>
#include <cctype>
#include <cstdlib>

namespace stage {

namespace {

std::string& overrideCode() {
    static std::string* code = new std::string;
    return *code;
}

struct Known {
    const char* code;
    LanguageType language;
};

constexpr Known kKnown[] = {
    {"zh", LanguageType::Chinese},  {"en", LanguageType::English}, {"de", LanguageType::German},
    {"ja", LanguageType::Japanese}, {"fr", LanguageType::French},  {"it", LanguageType::Italian},
    {"ko", LanguageType::Korean},   {"ru", LanguageType::Russian}, {"es", LanguageType::Spanish},
    {"ar", LanguageType::Arabic},
};

std::string fromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is set and not empty decides, even when its value is "C" and the
        // result is therefore empty.
        if (value && *value)
            return DeviceLanguage::languagePart(value);
    }
    return {};
}

} // namespace

std::string DeviceLanguage::languagePart(std::string_view code) {
    std::string part;
    for (char c : code) {
        if (c == '-' || c == '_' || c == '.' || c == '@' || c == ':')
            break;
        part += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // "C.UTF-8" has been cut to "c" by now, so it is caught here too.
    if (part == "c" || part == "posix")
        return {};
    return part;
}

LanguageType DeviceLanguage::fromCode(std::string_view code) {
    std::string part = languagePart(code);
    for (const Known& k : kKnown)
        if (part == k.code)
            return k.language;
    return LanguageType::Other;
}

const char* DeviceLanguage::code(LanguageType language) {
    for (const Known& k : kKnown)
        if (k.language == language)
            return k.code;
    return "";
}

std::string DeviceLanguage::currentCode() {
    // A non-empty override ends the search even if its language part is empty, as for "C".
    if (!overrideCode().empty())
        return languagePart(overrideCode());
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // The list ends with an entry without a language; "C" entries say nothing.
        std::string first;
        for (SDL_Locale* l = locales; l->language && first.empty(); ++l)
            first = languagePart(l->language);
        // `first` holds its own copy of the text, so the list can be freed before returning.
        SDL_free(locales);
        if (!first.empty())
            return first;
    }
    return fromEnvironment();
}

LanguageType DeviceLanguage::current() {
    return fromCode(currentCode());
}

void DeviceLanguage::setOverride(std::string code) {
    overrideCode() = std::move(code);
}

} // namespace stage
