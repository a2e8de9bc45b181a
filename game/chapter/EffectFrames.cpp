/*
 * Builds an effect's animation by numbering a name pattern and looking each name up in the texture
 * cache or the sheet frame cache; a miss shortens the effect instead of ending it.
 */
#include "game/chapter/EffectFrames.h"

#include "game/actors/FrameNamePattern.h"
#include "stage/actions/Animate.h"
#include "stage/render/SpriteFrame.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/TextureCache.h"
#include "stage/util/Log.h"

#include <optional>
#include <string>

stage::Animation* effectFrames(std::string_view pattern, int first, int last, FrameSource source,
                               std::string_view who) {
    auto* animation = stage::Animation::create();
    animation->setDelayPerUnit(0.2f);
    // Both ends count: 1 to 3 tries three names, and `first` above `last` returns an animation
    // without frames.
    for (int k = first; k <= last; ++k) {
        const std::optional<std::string> name = FrameNamePattern::apply(pattern, k);
        // A number the pattern cannot be applied to is skipped without a log line.
        if (!name)
            continue;
        stage::SpriteFrame* frame = nullptr;
        if (source == FrameSource::Images) {
            if (auto texture = stage::TextureCache::getInstance().addImage(*name))
                frame = stage::SpriteFrame::create(texture);
        } else {
            frame = stage::SpriteFrameCache::getInstance().findSpriteFrame(*name);
        }
        if (frame)
            animation->addSpriteFrame(frame);
        else
            stage::log("%.*s: no frame \"%s\"", static_cast<int>(who.size()), who.data(), name->c_str());
    }
    return animation;
}
