// A sprite sheet's property list, loaded into the frame cache against a small texture beside it.

#include "fuzz/FuzzSupport.h"
#include "stage/render/Image.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/TextureCache.h"

#include <filesystem>

namespace {

void writeTexture() {
    stage::Image image;
    image.width = 64;
    image.height = 32;
    image.rgba.assign(static_cast<std::size_t>(image.width * image.height * 4), 0xff);
    const std::string path = (std::filesystem::path(fuzz::scratchRoot()) / "sheet.png").string();
    if (!image.savePng(path))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (writeTexture(), true);
    (void)ready;
    fuzz::writeAsset("sheet.plist", fuzz::asText(data, size));
    stage::SpriteFrameCache& cache = stage::SpriteFrameCache::getInstance();
    cache.removeSpriteFrames();
    // the sheet's own texture name first (it may name anything), then the one that exists
    (void)cache.addSpriteFramesWithFile("sheet.plist");
    (void)cache.addSpriteFramesWithFile("sheet.plist", "sheet.png");
    for (const std::string& name : cache.frameNames()) {
        if (stage::SpriteFrame* frame = cache.findSpriteFrame(name)) {
            (void)frame->texCoords();
            (void)frame->trimmedRectInOriginal();
        }
    }
    // textures the sheet named stay cached across runs otherwise
    stage::TextureCache::getInstance().removeAllTextures();
    return 0;
}
