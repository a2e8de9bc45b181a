/*
 * Turns a caption number into a label in the chosen language. summaryCreate reloads the
 * summaryList member on every call and builds the text from the row that carries the number. The
 * label comes back without a parent, so the caller has to add it to a node, as showLossCard does
 * after restyling it. The result is null when no row matches.
 */
#include "game/core/Keys.h"
#include "game/core/Language.h"
#include "game/chapter/MainGame.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/text/Label.h"
#include "stage/util/Log.h"

#include <array>

namespace {

// Language numbers start at 1, so number 1 reads index 0 and number 10 reads index 9.
constexpr std::array<const char*, 10> kLanguageNames{"CHINESE", "ENGLISH", "GERMAN",  "JAPANESE", "FRENCH",
                                                     "ITALIAN", "KOREAN",  "RUSSIAN", "SPANISH",  "ARABIC"};

// The language the rule picks, before English stands in for one the game does not have.
int chosenLanguage() {
    if (get(keys::choicedLanguage))
        return get(keys::currentLanguage);
    return Language::fromDevice(stage::DeviceLanguage::current());
}

} // namespace

stage::Label* MainGame::summaryCreate(int number) {
    const int chosen = chosenLanguage();
    if (chosen >= 1 && chosen <= 10)
        stage::log("language = %s", kLanguageNames[static_cast<size_t>(chosen - 1)]);
    else
        stage::log("not find language ,set language is ENGLISH");

    summaryList = stage::PropertyList::load(Language::summaryFile(chosen));
    stage::Label* label = nullptr;
    for (size_t i = 0; i < summaryList.size(); ++i) {
        const stage::PlistRow entry = summaryList.row(i);
        // The loop does not stop at a match: with two rows of the same number, the later one
        // decides the result.
        if (entry.getInt("number") != number)
            continue;
        stage::log("summary number is %d", number);
        label = stage::Label::createWithSystemFont(entry.getString("talking"), "Arial",
                                                   static_cast<float>(entry.getInt("size")));
        if (!label)
            continue;
        // pointx is an offset from the screen centre, while pointy is used as it stands.
        label->setPosition(stage::ScreenAnchors::center().x + static_cast<float>(entry.getInt("pointx")),
                           static_cast<float>(entry.getInt("pointy")));
        const int color = entry.getInt("color");
        if (color == 1)
            label->setTextColor(stage::Color4B::WHITE);
        else if (color == 2)
            label->setTextColor(stage::Color4B::BLACK);
    }
    return label;
}
