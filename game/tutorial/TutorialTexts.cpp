/*
 * Loads the tutorial's texts for one language into a fixed set of optional slots and closes gaps
 * from the default file. load() asks for the current language and hands it to load(int), which
 * picks a file with fileFor(), parses it with readSlots() and opens the default file only when a
 * slot is empty. The finished object is only read: text() returns a slot's entry, or null where
 * neither file had one.
 */
#include "game/tutorial/TutorialTexts.h"

#include "game/core/Language.h"
#include "game/tutorial/FirstPlayAssets.h"
#include "stage/data/Assets.h"
#include "stage/data/PropertyList.h"
#include "stage/util/Log.h"

namespace {

using Slots = std::array<std::optional<TutorialText>, TutorialTexts::kSlots>;

// A text is drawn at this size when its row gives none that a font can take.
constexpr int kFallbackSize = 28;

// Rows may come in any order, as the number alone picks the slot: number 3 fills index 2, and a
// repeated number overwrites the earlier row.
Slots readSlots(const std::string& path) {
    Slots slots;
    const stage::PropertyList rows = stage::PropertyList::load(path);
    for (size_t i = 0; i < rows.size(); ++i) {
        const stage::PlistRow row = rows.row(i);
        const int number = row.getInt("number");
        if (number < 1 || number > TutorialTexts::kSlots)
            continue;
        TutorialText text;
        text.talking = row.getString("talking");
        text.pointx = row.getInt("pointx");
        text.pointy = row.getInt("pointy");
        text.size = row.getInt("size");
        // A size of zero or less is reported and replaced, so the text itself is kept.
        if (text.size <= 0) {
            row.report("key \"size\": " + std::to_string(text.size) + " is no font size; " +
                       std::to_string(kFallbackSize) + " is used");
            text.size = kFallbackSize;
        }
        slots[static_cast<size_t>(number - 1)] = std::move(text);
    }
    return slots;
}

} // namespace

TutorialTexts TutorialTexts::load() {
    return load(Language::fileLanguage());
}

// For the code "FR" the name tried is "levelsGame/levels/FRFIRSTtalking.xml".
std::string TutorialTexts::fileFor(int language) {
    const std::string own = std::string(firstPlayAssets::textsFolder) + std::string(Language::code(language)) +
                            std::string(firstPlayAssets::textsName);
    if (stage::Assets::shared().exists(own))
        return own;
    return std::string(firstPlayAssets::textsFile);
}

TutorialTexts TutorialTexts::load(int language) {
    TutorialTexts texts;
    texts.file_ = fileFor(language);
    texts.slots_ = readSlots(texts.file_);

    const std::string fallback(firstPlayAssets::textsFile);
    // When the default file is already the one in use there is nothing further to fall back on, so
    // its gaps are only logged.
    const bool ownFile = texts.file_ != fallback;
    Slots english;
    bool englishRead = false;
    for (int slot = 1; slot <= kSlots; ++slot) {
        std::optional<TutorialText>& text = texts.slots_[static_cast<size_t>(slot - 1)];
        if (text)
            continue;
        if (!ownFile) {
            stage::log("%s: no text %d (key \"number\")", texts.file_.c_str(), slot);
            continue;
        }
        // The default file is parsed at the first gap and then reused, so a complete language file
        // costs one read.
        if (!englishRead) {
            english = readSlots(fallback);
            englishRead = true;
        }
        // text is a reference into slots_, so this assignment fills the slot itself; it stays
        // empty if the default file lacks the number as well.
        text = english[static_cast<size_t>(slot - 1)];
        stage::log("%s: no text %d (key \"number\"); %s", texts.file_.c_str(), slot,
                   text ? "the English text stands in" : "the English file lacks it too");
    }
    return texts;
}

// The pointer leads into this object's own slots, so it must not be used after the object is gone
// or has been assigned anew.
const TutorialText* TutorialTexts::text(int slot) const {
    if (slot < 1 || slot > kSlots)
        return nullptr;
    const std::optional<TutorialText>& text = slots_[static_cast<size_t>(slot - 1)];
    return text ? &*text : nullptr;
}
