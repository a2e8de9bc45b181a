#include "stage/scene/ClippingNode.h"

#include "stage/render/Renderer.h"

namespace stage {

ClippingNode* ClippingNode::create() {
    return createWithInit<ClippingNode>();
}

ClippingNode* ClippingNode::create(Node* stencil) {
    return createWithInit<ClippingNode>(stencil);
}

bool ClippingNode::init() {
    return Node::init();
}

bool ClippingNode::init(Node* stencil) {
    if (!Node::init())
        return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_.get())
        return;
    // Holds the outgoing stencil so that the assignment below cannot free it before exitTree runs.
    RefPtr<Node> old = stencil_;
    stencil_ = stencil;
    if (isRunning()) {
        if (old)
            old->exitTree();
        if (stencil_) {
            stencil_->enterTree();
            stencil_->enterTransitionDidFinishTree();
        }
    }
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty) {
    if (!isVisible())
        return;
    RefPtr<Node> keep(this);
    if (!stencil_ || !stencil_->isVisible()) {
        if (inverted_)
            Node::visit(renderer, parentToWorld, parentDirty);
        return;
    }
    // children that show nothing (hidden, or squashed to nothing) need no mask either: in the dark
    // chapters the hero's light clip keeps drawing its mask while the hero carries no light
    bool anyShown = false;
    for (std::size_t i = 0; i < getChildrenCount() && !anyShown; ++i) {
        const Node* child = getChildAt(i);
        anyShown = child->isVisible() && child->getScaleX() != 0 && child->getScaleY() != 0;
    }
    if (!anyShown)
        return;
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    RefPtr<Node> stencil = stencil_; // a draw may replace the stencil
    renderer.beginStencilMask(alphaThreshold_, inverted_);
    // the stencil has no parent: its world transform is ours, recomputed every time
    stencil->visit(renderer, world, true);
    renderer.endStencilMask();
    Node::visit(renderer, parentToWorld, parentDirty);
    renderer.popStencil();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_)
        stencil_->enterTree();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_)
        stencil_->enterTransitionDidFinishTree();
}

// Leaving mirrors entering: the stencil goes first here, while on entering this node goes first.
void ClippingNode::onExitTransitionDidStart() {
    if (stencil_)
        stencil_->exitTransitionDidStartTree();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_)
        stencil_->exitTree();
    Node::onExit();
}

void ClippingNode::cleanup() {
    Node::cleanup();
    if (stencil_)
        stencil_->cleanup();
}

} // namespace stage
