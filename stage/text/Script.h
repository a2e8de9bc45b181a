#pragma once

namespace stage {

/// Writing system of a character, as far as font choice, shaping and line breaking care.
/// `Common` covers spaces, digits, punctuation and symbols: they take the script of their neighbours.
enum class Script { Common, Latin, Cyrillic, Greek, Arabic, Han, Kana, Hangul };

/// The script `codePoint` belongs to.
Script scriptOf(char32_t codePoint);

/// Four-letter ISO 15924 tag the shaper expects ("Latn", "Arab", ...; "Zyyy" for Common).
const char* scriptTag(Script script);

/// True for letters written right to left (Arabic; the Arabic-Indic digits count as left to right,
/// as numbers keep their order inside right-to-left text).
bool isRightToLeft(char32_t codePoint);

/// True for characters with a direction of their own (letters, ideographs, digits). Spaces and
/// punctuation are neutral and take the direction around them.
bool isStrong(char32_t codePoint);

/// True for ideographs and kana: lines may break before and after each of them. Korean is written
/// with spaces between words and breaks only there, so hangul is not among them.
bool breaksBetweenCharacters(char32_t codePoint);

/// True when `next` carries on the Japanese word that `previous` belongs to: hiragana after an
/// ideograph or after hiragana (a verb's ending, a particle), katakana after katakana. Such a pair
/// is split only when a line has no other place to break.
bool isWordTail(char32_t previous, char32_t next);

/// True for characters a line must not start with (closing brackets, stops, small kana, ...).
bool isNoBreakBefore(char32_t codePoint);

/// True for characters a line must not end with (opening brackets and quotes).
bool isNoBreakAfter(char32_t codePoint);

/// True for spaces a line may break after (space, tab, ideographic space).
bool isBreakingSpace(char32_t codePoint);

} // namespace stage
