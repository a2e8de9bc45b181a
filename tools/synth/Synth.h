#pragma once

#include "tools/synth/Score.h"

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

/// Renders a score to mono 16-bit samples at score.sampleRate. Deterministic: noise comes from a
/// generator seeded by the score's seed and the voice's position, never from the clock.
std::vector<std::int16_t> render(const Score& score);

/// Writes mono 16-bit PCM as a WAV file (through a temporary name, so a failure leaves no half
/// file). Throws std::runtime_error naming the file on failure.
void writeWav(const std::vector<std::int16_t>& samples, int sampleRate, const std::string& path);

} // namespace synth
