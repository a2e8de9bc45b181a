#pragma once

namespace stage {

/// Source and destination blend factors as GL numbers (the same numbers content files use for
/// "blendFuncSource" / "blendFuncDestination"). Kept free of GL headers so game code can hold one.
struct BlendFunc {
    static constexpr unsigned ZERO = 0;
    static constexpr unsigned ONE = 1;
    static constexpr unsigned SRC_COLOR = 0x0300;
    static constexpr unsigned ONE_MINUS_SRC_COLOR = 0x0301;
    static constexpr unsigned SRC_ALPHA = 0x0302;
    static constexpr unsigned ONE_MINUS_SRC_ALPHA = 0x0303;
    static constexpr unsigned DST_ALPHA = 0x0304;
    static constexpr unsigned ONE_MINUS_DST_ALPHA = 0x0305;
    static constexpr unsigned DST_COLOR = 0x0306;
    static constexpr unsigned ONE_MINUS_DST_COLOR = 0x0307;

    unsigned src = ONE;
    unsigned dst = ONE_MINUS_SRC_ALPHA;

    /// The default for everything we draw: premultiplied "over".
    static constexpr BlendFunc alphaPremultiplied() { return {ONE, ONE_MINUS_SRC_ALPHA}; }
    /// Glow and fire: adds the premultiplied colour.
    static constexpr BlendFunc additive() { return {ONE, ONE}; }
    /// Replaces what is there.
    static constexpr BlendFunc disabled() { return {ONE, ZERO}; }

    /// A blend pair written for straight-alpha images (particle files, tools) turned into what gives
    /// the same picture with our premultiplied textures and colours: a SRC_ALPHA source becomes ONE,
    /// because the colour already carries the alpha. Any other pair is kept.
    static constexpr BlendFunc fromStraightAlpha(unsigned src, unsigned dst) {
        return {src == SRC_ALPHA ? ONE : src, dst};
    }

    constexpr bool operator==(const BlendFunc&) const = default;
};

} // namespace stage
