#pragma once

#include <array>
#include <optional>
#include <string>

/// One of the tutorial's texts: what it says, where its centre sits (from the visible centre) and
/// its font size.
struct TutorialText {
    std::string talking;
    int pointx = 0;
    int pointy = 0;
    int size = 0;
};

/// The nine texts of the first-play tutorial, slots 1 to 9, in the language the file rule picks.
///
/// "levelsGame/levels/FIRSTtalking.xml" is the default file and holds the English texts; a language
/// may have its own file beside it, named with its code in front ("FRFIRSTtalking.xml"), which is
/// read instead when it exists. A slot that the language's file lacks takes the default file's
/// text, so a half-translated file still shows every text. Rows with a number outside 1 to 9 are
/// ignored; of two rows with one number the later wins. Every problem is logged with the file and
/// the key, and the slot it concerns stays empty (or keeps its stand-in).
class TutorialTexts {
  public:
    static constexpr int kSlots = 9;

    /// Reads the texts of the language `Language::fileLanguage()` names now.
    static TutorialTexts load();
    /// Reads the texts of a language number (English outside 1..10).
    static TutorialTexts load(int language);
    /// The file the texts of a language are read from: its own file when it exists, else the default.
    static std::string fileFor(int language);

    /// The text of `slot` (1..9); null when no file had it.
    const TutorialText* text(int slot) const;
    /// The file the texts came from.
    const std::string& file() const { return file_; }

  private:
    std::array<std::optional<TutorialText>, kSlots> slots_;
    std::string file_;
};
