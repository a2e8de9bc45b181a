#pragma once

#include <memory>
#include <string>

namespace contentcheck {

/// The characters the game's label font set can draw: the system font "Arial" and its per-script
/// fallbacks, as fontconfig resolves them on this machine.
class FontSet {
public:
    FontSet();
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    /// False when fontconfig could not be set up; then every character counts as covered.
    bool ready() const;
    bool covers(char32_t c) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace contentcheck
