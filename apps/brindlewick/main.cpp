// Placeholder until the runner lands: parses the command line so the build and tests configure.
#include "stage/app/RunOptions.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = stage::parseRunOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "brindlewick: %s\n", error.c_str());
        return 2;
    }
    if (options->help) std::fputs(stage::runOptionsHelp(), stdout);
    return 0;
}
