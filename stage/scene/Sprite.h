#pragma once

#include "stage/actions/AnimationFrame.h"
#include "stage/base/RefPtr.h"
#include "stage/render/BlendFunc.h"
#include "stage/render/SpriteFrame.h"
#include "stage/render/Vertex.h"
#include "stage/scene/Node.h"

#include <memory>
#include <string>

namespace stage {

class ShaderProgram;
class Texture;
struct DrawState;

/// A node that shows one sprite frame: an image file, or a named frame of the sprite-frame cache.
/// Its content size is the frame's untrimmed size; the trimmed picture is drawn where trimming took
/// it from, so frames of one animation line up. Colour (tint) and displayed opacity multiply the
/// picture; `setFlippedX` mirrors it about the middle of its content.
///
/// A missing image or frame never yields a null sprite: the factories log one line naming it and
/// return an empty sprite (no picture, size 0) that the game can place and remove like any other.
///
/// Sprites of the same texture, blend and program batch into one draw call.
class Sprite : public Node, public FrameDisplay {
  public:
    /// An empty sprite (nothing drawn until a frame is set).
    static Sprite* create();
    /// A sprite showing a whole image file (asset path); a frame of the cache by that name serves
    /// when no such file exists.
    static Sprite* create(const std::string& imagePath);
    /// A sprite showing a frame of the sprite-frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// A sprite showing a whole texture (e.g. one made in code).
    static Sprite* createWithTexture(std::shared_ptr<Texture> texture);
    /// A sprite showing the part `rect` of a texture (pixels, origin top-left).
    static Sprite* createWithTexture(std::shared_ptr<Texture> texture, const Rect& rect);

    bool init() override;
    bool initWithFile(const std::string& imagePath);
    bool initWithSpriteFrameName(const std::string& frameName);
    bool initWithSpriteFrame(SpriteFrame* frame);

    /// Shows `frame` (null shows nothing); the content size becomes the frame's untrimmed size.
    void setSpriteFrame(SpriteFrame* frame);
    /// Shows a frame of the cache; an unknown name is logged and the current frame stays.
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    /// Shows a whole image file instead (or the loaded frame of that name); logged and kept as is
    /// when neither exists.
    void setTexture(const std::string& imagePath);
    /// Shows a whole texture instead.
    void setTexture(std::shared_ptr<Texture> texture);
    /// True when the shown frame is `frame` or has the same texture and rectangle.
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    Texture* getTexture() const;

    /// Draws through a shader program of the caller's (null: the built-in one). Kept for the
    /// sprite's life or until replaced.
    void setShaderProgram(std::shared_ptr<ShaderProgram> program);
    ShaderProgram* getShaderProgram() const { return program_.get(); }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void setFlippedX(bool flipped) override;
    /// Vertical mirroring (the picture upside down about the middle of its content).
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return flippedY_; }

    // FrameDisplay: what frame animations drive.
    RefPtr<SpriteFrameLike> displayedFrame() override { return RefPtr<SpriteFrameLike>(frame_.get()); }
    void setDisplayFrame(SpriteFrameLike* frame) override;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    /// The quad drawn, in node space (positions) with its texture coordinates and a white colour.
    /// Tests read it; `draw` transforms it.
    const Quad& localQuad() const;

    /// The picture an image name stands for: the image file at that asset path, or else the frame
    /// of that name in the sprite-frame cache. Null (one log line naming it) when neither exists.
    static RefPtr<SpriteFrame> pictureNamed(const std::string& name);

    /// Turns a node's displayed colour and opacity into a premultiplied vertex colour.
    static void premultipliedColor(const Color3B& color, std::uint8_t opacity, Vertex& v);

  private:
    void updateLocalQuad() const;
    bool showsWholeTexture() const;
    // a picture with strips: the parts that hold pixels, the opaque ones without blending
    void drawStrips(Renderer& renderer, const Quad& whole, const DrawState& state);

    RefPtr<SpriteFrame> frame_;
    std::shared_ptr<ShaderProgram> program_;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
    bool flippedY_ = false;
    mutable bool quadDirty_ = true;
    mutable Quad local_;
};

} // namespace stage
