/*
 * Builds one merged character set from the fonts that fontconfig picks for a fixed list of
 * families, then answers coverage questions from it. The constructor does all the font matching;
 * later calls just test membership.
 */
#include "tools/contentcheck/FontSet.h"

#include <fontconfig/fontconfig.h>

namespace contentcheck {

struct FontSet::Impl {
    FcConfig* config = nullptr;
    FcCharSet* chars = nullptr;
};

FontSet::FontSet() : impl_(std::make_unique<Impl>()) {
    impl_->config = FcInitLoadConfigAndFonts();
    if (!impl_->config) {
        return;
    }
    impl_->chars = FcCharSetCreate();
    // fontconfig returns its closest match when a family is not installed, so the merged set may
    // hold a substitute's characters.
    static const char* families[] = {"Arial",           "Noto Sans CJK SC", "Noto Sans CJK JP", "Noto Sans CJK KR",
                                     "Noto Sans Arabic", "Noto Sans",        "DejaVu Sans"};
    for (const char* family : families) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcConfigSubstitute(impl_->config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(impl_->config, pattern, &result);
        if (match) {
            // The set belongs to the matched pattern, so it is merged before that pattern is
            // destroyed and is not freed separately.
            FcCharSet* set = nullptr;
            if (FcPatternGetCharSet(match, FC_CHARSET, 0, &set) == FcResultMatch && set) {
                FcCharSetMerge(impl_->chars, set, nullptr);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
}

FontSet::~FontSet() {
    if (impl_->chars) {
        FcCharSetDestroy(impl_->chars);
    }
    if (impl_->config) {
        FcConfigDestroy(impl_->config);
    }
}

bool FontSet::ready() const { return impl_->chars != nullptr; }

bool FontSet::covers(char32_t c) const {
    return !impl_->chars || FcCharSetHasChar(impl_->chars, static_cast<FcChar32>(c));
}

} // namespace contentcheck
