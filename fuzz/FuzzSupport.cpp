/*
 * Gives the process its own asset folder and writes inputs into it. The first request for the root
 * creates the folder, points the shared asset search at it, mutes the log and registers the
 * removal at exit; later requests return the stored path. Writing asks for the root itself, so no
 * set-up call is needed.
 */
#include "fuzz/FuzzSupport.h"

#include "stage/data/Assets.h"
#include "stage/util/Log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fuzz {

namespace {

// Never destroyed: the clean-up at exit runs after the destructors of statics made before it.
const std::string* makeRoot() {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("brindlewick-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    stage::Assets::shared().clear();
    stage::Assets::shared().setBaseRoot(dir.string());
    stage::Log::setSink([](std::string_view) {});
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(scratchRoot(), ec);
    });
    return new std::string(dir.string());
}

} // namespace

const std::string& scratchRoot() {
    static const std::string* root = makeRoot();
    return *root;
}

void writeAsset(const std::string& path, std::string_view bytes) {
    const std::filesystem::path full = std::filesystem::path(scratchRoot()) / path;
    std::filesystem::create_directories(full.parent_path());
    std::FILE* f = std::fopen(full.string().c_str(), "wb");
    if (!f) {
        std::perror(full.string().c_str());
        std::abort();
    }
    // Empty input still leaves an empty file, since opening with "wb" has already cut any earlier
    // one to nothing.
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

} // namespace fuzz
