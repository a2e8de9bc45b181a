// The stored settings read back. Most damaged stores fail on their checksum, so besides the input
// as it is, the target also tries it as the body of a store with a correct end line, which takes the
// reader through the key lines.

#include "fuzz/FuzzSupport.h"
#include "stage/storage/Settings.h"

#include <cstdio>
#include <filesystem>
#include <zlib.h>

namespace {

void openStore(std::string_view text) {
    const std::filesystem::path dir = std::filesystem::path(fuzz::scratchRoot()) / "store";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    fuzz::writeAsset("store/settings.txt", text);
    stage::Settings settings;
    settings.open(dir.string());
    for (const stage::Settings::Entry& entry : settings.keys()) {
        (void)stage::Settings::formatEntry(entry);
        (void)settings.getBool(entry.key);
        (void)settings.getInt(entry.key);
        (void)settings.getFloat(entry.key);
    }
    // nothing changed, so the store is not written again when `settings` goes
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    openStore(text);

    std::string body(text);
    if (!body.empty() && body.back() != '\n')
        body += '\n';
    std::size_t lines = 0;
    for (char c : body)
        lines += c == '\n';
    const auto crc = static_cast<unsigned>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    char end[64];
    std::snprintf(end, sizeof end, "end %zu %08x\n", lines > 0 ? lines - 1 : 0, crc);
    openStore(body + end);
    return 0;
}
