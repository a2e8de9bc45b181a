// The hero and NPC animation tables, read as the actors read them: the rows of every set, type and
// NPC number the file names, and every frame name of each animation found.

#include "fuzz/FuzzSupport.h"
#include "game/actors/FrameNamePattern.h"
#include "game/actors/HeroAnimationTable.h"
#include "game/actors/NpcAnimationTable.h"
#include "stage/data/PropertyList.h"

#include <set>
#include <utility>

namespace {

constexpr const char* kTable = "levelsGame/levels/table.xml";

void frames(const NpcAnimation& anim) {
    for (int i = anim.start; i < anim.end; ++i)
        (void)NpcAnimationTable::frameName(anim.name, i);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    fuzz::writeAsset(kTable, text);

    // the numbers the file asks for, plus ones it lacks
    std::set<std::pair<int, int>> heroKeys{{0, 0}, {1, 1}};
    std::set<int> npcNumbers{0, 1};
    std::string error;
    if (auto list = stage::PropertyList::parse(text, kTable, error, [](const std::string&) {})) {
        const stage::PlistList rows = list->rows();
        for (std::size_t i = 0; i < rows.size() && heroKeys.size() < 16; ++i) {
            const stage::PlistRow row = rows.row(i);
            const int number = row.tryInt("number").value_or(0);
            heroKeys.emplace(number, row.tryInt("type").value_or(0));
            npcNumbers.insert(number);
        }
    }
    for (const auto& [set, type] : heroKeys) {
        for (const HeroAnimation& anim : HeroAnimationTable::find(kTable, set, type))
            for (int i = anim.start; i < anim.end; ++i)
                (void)FrameNamePattern::apply(anim.name, i);
    }
    for (int number : npcNumbers) {
        for (const NpcAnimationRow& row : NpcAnimationTable::find(kTable, number)) {
            frames(row.stand);
            for (const auto* anim : {&row.talk, &row.act01, &row.act02})
                if (*anim)
                    frames(**anim);
        }
    }
    return 0;
}
