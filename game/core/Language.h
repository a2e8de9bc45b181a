#pragma once

#include "stage/util/DeviceLanguage.h"

#include <string>
#include <string_view>

/// The game's ten languages and the rule by which every reader of a localised file picks its file.
/// Languages are numbered 1 to 10 (CN, EN, DE, JP, FR, IT, KR, RU, ESP, AE); the number is what
/// "currentLanguage" stores, and 10 (Arabic) is the right-to-left language. Every query reads the
/// stored settings and the device language at the moment of the call.
class Language {
  public:
    static constexpr int Chinese = 1;
    static constexpr int English = 2;
    static constexpr int German = 3;
    static constexpr int Japanese = 4;
    static constexpr int French = 5;
    static constexpr int Italian = 6;
    static constexpr int Korean = 7;
    static constexpr int Russian = 8;
    static constexpr int Spanish = 9;
    static constexpr int Arabic = 10;

    /// The file code of a language number ("CN" .. "AE"); English's "EN" for a number outside 1..10.
    static std::string_view code(int number);
    /// The game number of a device language; 0 for a language the game does not have.
    static int fromDevice(stage::LanguageType device);
    /// The language whose files are read now: the stored "currentLanguage" once the player chose one
    /// ("choicedLanguage"), else the device language; English for anything outside the ten.
    static int fileLanguage();

    /// The chapter summary file of the language chosen by the rule: "levelsGame/levels/ENsummary.xml".
    static std::string summaryFile();
    /// The chapter summary file of a given language number (English outside 1..10).
    static std::string summaryFile(int number);
    /// The dialogue file of an NPC in the language chosen by the rule: "levelsGame/talking/EN/npc03.xml".
    static std::string dialogueFile(int npc);
    /// The dialogue file of an NPC in a given language number (English outside 1..10).
    static std::string dialogueFile(int npc, int number);

    /// True when the stored "currentLanguage" is 10, whether the player chose it or it was copied
    /// from the device. Layouts mirror and texts align right then.
    static bool isRightToLeft();
};
