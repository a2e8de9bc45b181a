// synth: renders a text score (format in docs/assets.md) to a mono 16-bit WAV file.
//
//   synth SCORE OUTPUT.wav
//
// The asset build encodes MP3 from that WAV with the lame encoder. Exit status 0 on success; on a
// bad score one line "<file>:<line>: <problem>" on stderr and status 1.
#include "tools/synth/Synth.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: synth SCORE OUTPUT.wav\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) {
            throw std::runtime_error(std::string(argv[1]) + ": cannot read the score");
        }
        std::ostringstream text;
        text << in.rdbuf();
        const synth::Score score = synth::parseScore(text.str(), argv[1]);
        const auto parent = std::filesystem::path(argv[2]).parent_path();
        if (!parent.empty()) {
            std::filesystem::create_directories(parent);
        }
        synth::writeWav(synth::render(score), score.sampleRate, argv[2]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "synth: %s\n", e.what());
        return 1;
    }
}
