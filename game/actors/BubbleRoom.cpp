/*
 * Keeps shared lists of open bubbles, waiting bubbles and lent HUD nodes, and turns the open
 * bubbles and HUD nodes into the world rectangles a new bubble must avoid. Bubbles and scenes are
 * entered and taken out by calls; the queries then filter by what is running or visible at that
 * moment, so a listed node may yield no rectangle. Bubbles are held as plain pointers and must
 * leave the lists before they are destroyed, while lent nodes stay retained until their owner is
 * forgotten.
 */
#include "game/actors/BubbleRoom.h"

#include "game/actors/PopupLayer.h"

#include <algorithm>

namespace {

// `owner` is only compared as an address, never dereferenced; `node` holds a reference, so a lent
// button outlives its removal from the scene until `forget`.
struct Lent {
    const void* owner;
    stage::RefPtr<stage::Node> node;
};

std::vector<PopupLayer*>& openList() {
    static std::vector<PopupLayer*> bubbles;
    return bubbles;
}

std::vector<PopupLayer*>& waitingBubbles() {
    static std::vector<PopupLayer*> bubbles;
    return bubbles;
}

std::vector<Lent>& lentNodes() {
    static std::vector<Lent> nodes;
    return nodes;
}

// A node under a hidden ancestor is not drawn even if its own flag says visible, so the whole
// parent chain is checked. Opacity is read from the node alone.
bool shown(const stage::Node* node) {
    for (const stage::Node* n = node; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return node->isRunning() && node->getOpacity() > 0;
}

const stage::Node* rootOf(const stage::Node* node) {
    while (node->getParent())
        node = node->getParent();
    return node;
}

// The corners may come in either order, as a mirrored parent swaps them: (10, 50) and (4, 80) give
// origin (4, 50) and size 6 by 30.
stage::Rect box(stage::Vec2 a, stage::Vec2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

} // namespace

void BubbleRoom::bubbleOpened(PopupLayer* bubble) {
    // Without this, `anyOpen` would stay true after the bubble had opened and closed again.
    bubbleStopsWaiting(bubble);
    auto& bubbles = openList();
    if (std::find(bubbles.begin(), bubbles.end(), bubble) == bubbles.end())
        bubbles.push_back(bubble);
}

void BubbleRoom::bubbleClosed(PopupLayer* bubble) {
    auto& bubbles = openList();
    bubbles.erase(std::remove(bubbles.begin(), bubbles.end(), bubble), bubbles.end());
}

void BubbleRoom::bubbleWaiting(PopupLayer* bubble) {
    auto& bubbles = waitingBubbles();
    if (std::find(bubbles.begin(), bubbles.end(), bubble) == bubbles.end())
        bubbles.push_back(bubble);
}

void BubbleRoom::bubbleStopsWaiting(PopupLayer* bubble) {
    auto& bubbles = waitingBubbles();
    bubbles.erase(std::remove(bubbles.begin(), bubbles.end(), bubble), bubbles.end());
}

bool BubbleRoom::anyOpen() {
    if (!waitingBubbles().empty())
        return true;
    const auto& bubbles = openList();
    return std::any_of(bubbles.begin(), bubbles.end(), [](const PopupLayer* b) { return b->isRunning(); });
}

void BubbleRoom::keepClear(const void* owner, stage::Node* node) {
    if (node)
        lentNodes().push_back({owner, stage::RefPtr<stage::Node>(node)});
}

void BubbleRoom::forget(const void* owner) {
    auto& nodes = lentNodes();
    nodes.erase(
        std::remove_if(nodes.begin(), nodes.end(), [owner](const Lent& l) { return l.owner == owner; }),
        nodes.end());
}

std::vector<stage::Rect> BubbleRoom::taken(const PopupLayer* except) {
    std::vector<stage::Rect> rects = openBubbles(except);
    for (const stage::Rect& r : hudButtons())
        rects.push_back(r);
    return rects;
}

std::vector<stage::Rect> BubbleRoom::openBubbles(const PopupLayer* except, const stage::Node* scene) {
    std::vector<stage::Rect> rects;
    for (PopupLayer* bubble : openList())
        if (bubble != except && bubble->isRunning() && (!scene || rootOf(bubble) == scene))
            if (const stage::Node* parent = bubble->getParent()) {
                const stage::Size size = bubble->getBubbleSize();
                // The position is the bubble's centre in its parent's space: 200 by 100 at (160,
                // 240) spans (60, 190) to (260, 290) before conversion.
                const stage::Vec2 c(static_cast<float>(bubble->getBubblePosX()),
                                    static_cast<float>(bubble->getBubblePosY()));
                rects.push_back(
                    box(parent->convertToWorldSpace(c - stage::Vec2(size.width / 2, size.height / 2)),
                        parent->convertToWorldSpace(c + stage::Vec2(size.width / 2, size.height / 2))));
            }
    return rects;
}

std::vector<stage::Rect> BubbleRoom::hudButtons() {
    std::vector<stage::Rect> rects;
    for (const Lent& l : lentNodes())
        if (shown(l.node.get()))
            rects.push_back(worldBox(l.node.get()));
    return rects;
}

stage::Rect BubbleRoom::worldBox(const stage::Node* node) {
    const stage::Size size = node->getContentSize();
    return box(node->convertToWorldSpace(stage::Vec2(0, 0)),
               node->convertToWorldSpace(stage::Vec2(size.width, size.height)));
}
