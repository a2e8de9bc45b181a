#pragma once

#include "stage/base/RefPtr.h"
#include "stage/scene/Node.h"

namespace stage {

/// A node whose children show only where its stencil node draws (or, inverted, everywhere except
/// there). The stencil is a separate node tree (retained, not a child) drawn in this node's space
/// into the stencil buffer only; with an alpha threshold below 1 only its texels with alpha above
/// the threshold count, so a soft sprite can cut a sharp hole. At the default threshold of 1 every
/// pixel the stencil draws counts.
///
/// The stencil enters and leaves the running scene with this node, so its actions run (a stencil
/// sprite may scale or move). Without a (visible) stencil an inverted node shows all its children
/// and a normal one shows none. Clipping nodes nest up to 8 deep.
class ClippingNode : public Node {
  public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    bool init(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    /// 0..1; texels of the stencil at or under it do not count (1: everything counts).
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

  private:
    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

} // namespace stage
