// A particle file: its emitter read from the property list, the picture it carries decoded, and the
// emitter run for a few frames.

#include "fuzz/FuzzSupport.h"
#include "stage/data/PropertyList.h"
#include "stage/particles/EmbeddedImage.h"
#include "stage/particles/ParticleConfig.h"
#include "stage/particles/ParticleEmitter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto list = stage::PropertyList::parse(fuzz::asText(data, size), "particles/fuzz.plist", error,
                                           [](const std::string&) {});
    if (!list)
        return 0;
    const stage::ParticleConfig config = stage::ParticleConfig::fromPlist(list->dict());
    if (!config.textureImageData.empty())
        (void)stage::EmbeddedImage::decode(config.textureImageData, list->name());

    stage::ParticleEmitter emitter(config, 7);
    // a second at the game's frame rate, then a long stall as after a pause
    for (int frame = 0; frame < 60; ++frame)
        emitter.update(1.f / 60, 160, 240);
    emitter.update(5.f, 160, 240);
    emitter.stop();
    emitter.update(1.f, 0, 0);
    return 0;
}
