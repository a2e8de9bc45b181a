// contentcheck: reads every content file under the asset roots and the registry of names the code
// uses, and prints one line per problem found.
//
//   contentcheck --assets ROOT [--assets ROOT2 ...] [--registry FILE] [--terms STORY_PLAN]
//
// Ends with "contentcheck: N files, M findings"; exit status 1 when M > 0, 2 on a bad command line.
#include "tools/contentcheck/Checker.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    contentcheck::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) {
            options.roots.emplace_back(argv[++i]);
        } else if (a == "--registry" && i + 1 < argc) {
            options.registry = argv[++i];
        } else if (a == "--terms" && i + 1 < argc) {
            options.terms = argv[++i];
        } else {
            std::fprintf(stderr, "usage: contentcheck --assets ROOT [--assets ROOT2 ...] [--registry FILE] [--terms STORY_PLAN]\n");
            return 2;
        }
    }
    if (options.roots.empty()) {
        std::fprintf(stderr, "contentcheck: give at least one --assets ROOT\n");
        return 2;
    }
    const auto result = contentcheck::check(options);
    for (const auto& f : result.findings) {
        std::printf("%s\n", contentcheck::format(f).c_str());
    }
    std::printf("contentcheck: %d files, %zu findings\n", result.files, result.findings.size());
    return result.findings.empty() ? 0 : 1;
}
