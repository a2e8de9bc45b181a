#pragma once

#include <string>
#include <string_view>

namespace stage {

/// The languages the engine tells apart; the game maps them to its own numbers.
enum class LanguageType {
    Chinese,
    English,
    German,
    Japanese,
    French,
    Italian,
    Korean,
    Russian,
    Spanish,
    Arabic,
    Other
};

/// The language of the device: the override when one is set (`--lang CODE`), else the first of SDL's
/// preferred locales, else the LC_ALL, LC_MESSAGES and LANG environment variables, in that order.
/// Process-wide; read afresh at every call.
class DeviceLanguage {
  public:
    /// The device language (Other when unknown or unsupported).
    static LanguageType current();
    /// The ISO 639-1 code of the device language in lower case ("fr", "pt"), or "" when none is known.
    static std::string currentCode();

    /// Makes `current` report `code` ("de", "pt", "zh-Hant", "fr_FR.UTF-8" ...). An empty code clears it.
    static void setOverride(std::string code);
    static void clearOverride() { setOverride({}); }

    /// Maps a language or locale code to the enum: only the language part counts, case-insensitively
    /// ("ZH_cn" is Chinese). Everything else, "C" and "" included, is Other.
    static LanguageType fromCode(std::string_view code);
    /// The language part of a locale code in lower case: "pt_BR.UTF-8" → "pt"; "C" and "POSIX" → "".
    static std::string languagePart(std::string_view code);
    /// The ISO 639-1 code of a language ("zh", "en", ...); "" for Other.
    static const char* code(LanguageType language);
};

} // namespace stage
