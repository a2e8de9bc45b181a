#pragma once

#include "stage/base/Rect.h"
#include "stage/base/RefPtr.h"
#include "stage/render/BlendFunc.h"
#include "stage/render/SpriteFrame.h"
#include "stage/scene/Node.h"

#include <string>

namespace stage {

/// A picture cut into nine parts by its cap insets so that it stretches to any size with its corners
/// untouched: corners keep their size, edges stretch along one axis, the middle along both.
/// Bubbles, panels and buttons use it.
///
/// Cap insets are the middle rectangle in the picture's pixels, origin at its top-left (as sheet
/// rectangles are); an empty rectangle means the default: the middle third each way. The preferred
/// size is the content size; smaller than the two caps together, the caps shrink in proportion.
/// The picture is the frame's packed rectangle (a trimmed frame loses its transparent margin).
///
/// A missing image logs one line and gives an empty node (nothing drawn) rather than none.
class NinePatchSprite : public Node {
  public:
    /// From an image file, or a loaded frame of that name when no such file exists.
    static NinePatchSprite* create(const std::string& image, const Rect& capInsets = Rect::ZERO);
    static NinePatchSprite* createWithSpriteFrameName(const std::string& frameName,
                                                      const Rect& capInsets = Rect::ZERO);
    static NinePatchSprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    bool init() override;
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    /// Shows another picture (a button's pressed state); keeps the preferred size and insets.
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }

    void setCapInsets(const Rect& capInsets);
    /// The insets in use (the default ones resolved).
    Rect getCapInsets() const;
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    /// The picture's own size.
    Size getOriginalSize() const;
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

  private:
    RefPtr<SpriteFrame> frame_;
    Rect capInsets_;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

} // namespace stage
