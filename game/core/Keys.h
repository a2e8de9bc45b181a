#pragma once

#include <string>
#include <string_view>

/// A stored-settings key of one value type. Fixed keys live in the `keys` table below as constant
/// expressions; keys built from numbers or from content (story flags) are `NamedKey`s that own their
/// text. Both are read and written only through `get` and `set`, which go to the store at the moment
/// of the call: nothing is cached, so a value written by one scene is what the next read sees.
template <class T> struct Key {
    using Value = T;
    std::string_view name;
};

/// A key whose text is built at run time ("lv01Ch03Co07", a story flag named by a setting file).
template <class T> struct NamedKey {
    using Value = T;
    std::string name;
};

using BoolKey = Key<bool>;
using IntKey = Key<int>;
using FloatKey = Key<float>;

/// Reads a key from the stored settings now. A key never written reads false, 0 or 0.0.
bool get(const Key<bool>& key);
int get(const Key<int>& key);
float get(const Key<float>& key);
bool get(const NamedKey<bool>& key);
int get(const NamedKey<int>& key);
float get(const NamedKey<float>& key);

/// Writes a key to the stored settings; the next read anywhere sees the new value.
void set(const Key<bool>& key, bool value);
void set(const Key<int>& key, int value);
void set(const Key<float>& key, float value);
void set(const NamedKey<bool>& key, bool value);
void set(const NamedKey<int>& key, int value);
void set(const NamedKey<float>& key, float value);

/// Reads a float key and replaces a stored 0.0 (which is also what a never-written key reads as) by
/// `whenZero`. The chapter set-up uses it for the particle multipliers (1.0) and the fire reach (0.5).
float getOr(const Key<float>& key, float whenZero);

/// Asks the store to write itself to storage now.
void flushSettings();

/// The game's whole stored-settings table: every key with its one type. Keys that carry numbers are
/// functions that expand the number fields exactly as printf's "%02d" writes them, so a negative
/// (hidden) chapter keeps its minus sign inside the field: coin(2, -15, 0) is "lv02Ch-15Co00".
namespace keys {

// Language
inline constexpr BoolKey choicedLanguage{"choicedLanguage"};
inline constexpr IntKey currentLanguage{"currentLanguage"};

// First run
inline constexpr BoolKey FirstPlay{"FirstPlay"};
inline constexpr BoolKey tooEarly{"tooEarly"};

// Progress
inline constexpr IntKey CurrentLevels{"CurrentLevels"};
inline constexpr IntKey CurrentChapter{"CurrentChapter"};
inline constexpr IntKey Levels{"Levels"};
inline constexpr IntKey Chapter{"Chapter"};
inline constexpr BoolKey newLevel{"newLevel"};
inline constexpr IntKey renweChapter{"renweChapter"};
inline constexpr IntKey gameOverNum{"gameOverNum"};
inline constexpr BoolKey AllPassed{"AllPassed"};
inline constexpr IntKey heroTalk{"heroTalk"};
/// "Fnish%02d": chapter finished, indexed by the global chapter number 10 x level + chapter - 10.
NamedKey<bool> finish(int globalChapter);
/// "hideLevel%02dChapter%02d" with the chapter field raised by 100, so a hidden chapter's minus
/// sign never reaches the key: hideLevelChapter(1, -2) is "hideLevel01Chapter98".
NamedKey<bool> hideLevelChapter(int level, int chapter);

// Level coin value and its rewards
/// "Level%02dMP": coin value collected in a level (1 to 5).
NamedKey<int> levelMP(int level);
inline constexpr BoolKey lv1AddHelper{"lv1AddHelper"};
inline constexpr BoolKey lv1AddQuite{"lv1AddQuite"};
inline constexpr BoolKey lv2AddQuite1{"lv2AddQuite1"};
inline constexpr BoolKey lv2AddHelper{"lv2AddHelper"};
inline constexpr BoolKey lv2AddQuite2{"lv2AddQuite2"};
inline constexpr BoolKey lv3AddRelive1{"lv3AddRelive1"};
inline constexpr BoolKey lv3AddRelive2{"lv3AddRelive2"};
inline constexpr BoolKey lv3AddRelive3{"lv3AddRelive3"};
inline constexpr BoolKey lv4AddSmoke{"lv4AddSmoke"};
inline constexpr BoolKey lv4AddHelper1{"lv4AddHelper1"};
inline constexpr BoolKey lv4AddHelper2{"lv4AddHelper2"};
/// "lv%02dCh%02dCo%02d": coin (level, chapter, index) is still to be collected.
NamedKey<bool> coin(int level, int chapter, int index);

// Items
inline constexpr BoolKey helper{"helper"};
inline constexpr IntKey helpItemNumber{"helpItemNumber"};
inline constexpr BoolKey quiteStart{"quiteStart"};
inline constexpr IntKey quiteItemNumber{"quiteItemNumber"};
inline constexpr BoolKey quite{"quite"};
inline constexpr BoolKey relive{"relive"};
inline constexpr IntKey reliveItemNumber{"reliveItemNumber"};

// Particle powers
inline constexpr IntKey particleChoice{"particleChoice"};
inline constexpr BoolKey fire{"fire"};
inline constexpr BoolKey meteor{"meteor"};
inline constexpr BoolKey flower{"flower"};
inline constexpr BoolKey galaxy{"galaxy"};
inline constexpr BoolKey sun{"sun"};
inline constexpr BoolKey smoke{"smoke"};
/// Multipliers of the chosen power; 0.0 (never written) stands for 1.0 where they are read.
inline constexpr FloatKey particleSpeed{"particleSpeed"};
inline constexpr FloatKey particleParameter{"particleParameter"};
inline constexpr FloatKey particleJump{"particleJump"};
/// Reach of the fire light; 0.0 stands for 0.5 where it is read.
inline constexpr FloatKey particleFireRange{"particleFireRange"};
inline constexpr BoolKey fireScale{"fireScale"};

// Dialogue
/// "npc%02ddialog%02d": the main-line talk (NPC number, dialog) was heard.
NamedKey<bool> npcDialog(int npc, int dialog);
/// "OneTimeNpc%02dDialog%02d": the one-time character (NPC number, dialog) was placed.
NamedKey<bool> oneTimeNpcDialog(int npc, int dialog);
inline constexpr BoolKey TalkingButtonChoice{"TalkingButtonChoice"};
/// A story flag named by a setting file ("name" and "judge" of character rows): a plain bool key.
NamedKey<bool> flag(std::string_view name);

// Story flags
inline constexpr BoolKey VemoMemory{"VemoMemory"};
inline constexpr BoolKey EnteredBlackHole{"EnteredBlackHole"};
inline constexpr BoolKey DogThreeAndPeter{"DogThreeAndPeter"};
inline constexpr BoolKey highTower{"highTower"};
inline constexpr BoolKey findDogThree{"findDogThree"};
inline constexpr BoolKey LostDogThree{"LostDogThree"};
inline constexpr BoolKey willMeetMaddy{"willMeetMaddy"};
inline constexpr BoolKey StarryWillComeBack{"StarryWillComeBack"};
inline constexpr BoolKey glowWormBabyBorned{"glowWormBabyBorned"};
inline constexpr BoolKey QueenMona{"QueenMona"};
inline constexpr BoolKey firstPayForJack{"firstPayForJack"};
inline constexpr BoolKey secondPayForJack{"secondPayForJack"};
inline constexpr IntKey npcMainPoint{"npcMainPoint"};
inline constexpr BoolKey FlyWar{"FlyWar"};
inline constexpr BoolKey Level1PerformanceStarted{"Level1PerformanceStarted"};
inline constexpr BoolKey Level2PerformanceStarted{"Level2PerformanceStarted"};
inline constexpr BoolKey Level3Hide{"Level3Hide"};

} // namespace keys
