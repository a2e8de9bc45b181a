/*
 * Sorts code points by fixed ranges and answers the questions that font choice, run direction and
 * line breaking ask about them. No function keeps state, so they can be called in any order. Most
 * build on `scriptOf`, so moving one of its ranges also shifts direction, strength and break
 * results; the two no-break tables stand apart from it.
 */
#include "stage/text/Script.h"

#include <algorithm>
#include <iterator>

namespace stage {

namespace {

bool in(char32_t c, char32_t lo, char32_t hi) {
    return c >= lo && c <= hi;
}

// `scriptOf` leaves these out of Arabic, so they are strong but not right to left: in a
// right-to-left paragraph `makeLine` gives 0x0661 level 2, which keeps a number's digits in order.
bool isArabicDigit(char32_t c) {
    return in(c, 0x0660, 0x0669) || in(c, 0x06F0, 0x06F9);
}

bool isAsciiLetter(char32_t c) {
    return in(c, 'A', 'Z') || in(c, 'a', 'z');
}

bool isDigit(char32_t c) {
    return in(c, '0', '9') || isArabicDigit(c) || in(c, 0xFF10, 0xFF19);
}

} // namespace

Script scriptOf(char32_t c) {
    if (c < 0x80) {
        return isAsciiLetter(c) ? Script::Latin : Script::Common;
    }
    // The multiplication and division signs sit among these letters but stay Common.
    if (in(c, 0x00C0, 0x024F) && c != 0x00D7 && c != 0x00F7) {
        return Script::Latin;
    }
    if (in(c, 0x1E00, 0x1EFF)) {
        return Script::Latin;
    }
    if (in(c, 0x0370, 0x03FF)) {
        return Script::Greek;
    }
    if (in(c, 0x0400, 0x052F)) {
        return Script::Cyrillic;
    }
    // The excluded digits and marks fail every later test too and end as Common, so
    // `Builder::prepare` can give them a neighbour's script.
    if ((in(c, 0x0600, 0x06FF) && !isArabicDigit(c) && c != 0x060C && c != 0x061B && c != 0x061F) ||
        in(c, 0x0750, 0x077F) || in(c, 0x08A0, 0x08FF) || in(c, 0xFB50, 0xFDFF) || in(c, 0xFE70, 0xFEFF)) {
        return Script::Arabic;
    }
    if (in(c, 0x3040, 0x30FF) || in(c, 0x31F0, 0x31FF) || in(c, 0xFF66, 0xFF9F)) {
        return Script::Kana;
    }
    if (in(c, 0xAC00, 0xD7AF) || in(c, 0x1100, 0x11FF) || in(c, 0x3130, 0x318F)) {
        return Script::Hangul;
    }
    // 0x3005 and 0x3007 lie outside the ideograph blocks; counting 0x3005 as Han lets hiragana
    // after it pass `isWordTail`.
    if (in(c, 0x4E00, 0x9FFF) || in(c, 0x3400, 0x4DBF) || in(c, 0xF900, 0xFAFF) || in(c, 0x20000, 0x2FA1F) ||
        c == 0x3005 || c == 0x3007) {
        return Script::Han;
    }
    return Script::Common;
}

const char* scriptTag(Script script) {
    switch (script) {
    case Script::Latin:
        return "Latn";
    case Script::Cyrillic:
        return "Cyrl";
    case Script::Greek:
        return "Grek";
    case Script::Arabic:
        return "Arab";
    case Script::Han:
        return "Hani";
    case Script::Kana:
        return "Kana";
    case Script::Hangul:
        return "Hang";
    case Script::Common:
        break;
    }
    return "Zyyy";
}

bool isRightToLeft(char32_t c) {
    // The Arabic comma, semicolon and question mark are right to left too, though neutral for fonts.
    return scriptOf(c) == Script::Arabic || c == 0x060C || c == 0x061B || c == 0x061F;
}

// Digits and the three Arabic marks are Common to `scriptOf`, so they need their own tests here.
bool isStrong(char32_t c) {
    return scriptOf(c) != Script::Common || isDigit(c) || isRightToLeft(c);
}

bool breaksBetweenCharacters(char32_t c) {
    const Script s = scriptOf(c);
    // The last two ranges add wide punctuation that is Common. After 0x3002 a line may break,
    // while `breakBefore` has already refused a break in front of it.
    return s == Script::Han || s == Script::Kana || in(c, 0x3000, 0x303F) || in(c, 0xFF00, 0xFF65);
}

bool isWordTail(char32_t previous, char32_t next) {
    const bool hiragana = in(next, 0x3041, 0x309F);
    if (hiragana) {
        return scriptOf(previous) == Script::Han || in(previous, 0x3041, 0x309F);
    }
    // 0x30FB falls between the two tests, so the katakana after it starts a new word.
    const bool katakana = in(next, 0x30A1, 0x30FA) || next == 0x30FC;
    return katakana && (in(previous, 0x30A1, 0x30FA) || previous == 0x30FC);
}

bool isNoBreakBefore(char32_t c) {
    static constexpr char32_t kClosing[] = {
        U'!',   U')',   U',',   U'.',   U':',   U';',   U'?',   U']',   U'}',   0x00BB, 0x2019,
        0x201D, 0x2026, 0x3001, 0x3002, 0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015,
        0x3017, 0x3019, 0x301F, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085,
        0x3087, 0x308E, 0x309D, 0x309E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3,
        0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FB, 0x30FC, 0x30FD, 0x30FE, 0xFF01, 0xFF09,
        0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF5E, 0x060C, 0x061B, 0x061F};
    return std::find(std::begin(kClosing), std::end(kClosing), c) != std::end(kClosing);
}

bool isNoBreakAfter(char32_t c) {
    static constexpr char32_t kOpening[] = {U'(',   U'[',   U'{',   0x00AB, 0x2018, 0x201C,
                                            0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014,
                                            0x3016, 0x3018, 0x301D, 0xFF08, 0xFF3B, 0xFF5B};
    return std::find(std::begin(kOpening), std::end(kOpening), c) != std::end(kOpening);
}

bool isBreakingSpace(char32_t c) {
    // The no-break space 0x00A0 is not listed, so `trimEnd` keeps it at a line's end.
    return c == U' ' || c == U'\t' || c == 0x3000;
}

} // namespace stage
