/*
 * Walks a node tree twice and turns each shown label into one line of text. The first pass gathers
 * the world rectangles of shown sprites and nine-patches; the second measures the labels and picks
 * a panel for each. The passes can't be merged, because a sprite that fits a label may come later
 * in the tree than the label. Both go parent first and append to lists owned by the caller, and
 * the nodes are only read.
 */
#include "stage/app/TextReport.h"

#include "stage/director/ScreenAnchors.h"
#include "stage/menus/MenuItem.h"
#include "stage/menus/NinePatchButton.h"
#include "stage/scene/NinePatchSprite.h"
#include "stage/scene/Sprite.h"
#include "stage/text/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace stage {

namespace {

// Climbs past the reported root to the top of the tree, so a hidden ancestor outside the report
// counts too. `node` must not be null.
bool shown(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return node->getDisplayedOpacity() > 0;
}

// A mirrored node swaps the corners, hence min and abs: corners at x -10 and -30 give x -30, width
// 20.
Rect worldRect(const Node* node, float x, float y, float w, float h) {
    const Vec2 a = node->convertToWorldSpace(Vec2(x, y));
    const Vec2 b = node->convertToWorldSpace(Vec2(x + w, y + h));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

bool isPanel(const Node* node) {
    return dynamic_cast<const Sprite*>(node) || dynamic_cast<const NinePatchSprite*>(node) ||
           dynamic_cast<const NinePatchButton*>(node) || dynamic_cast<const MenuItem*>(node);
}

// Each number is rounded on its own, so x 10.4 and width 5.4 print as 10 and 5 although the right
// edge is at 15.8.
std::string format(const Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "%.0f %.0f %.0f %.0f", static_cast<double>(r.origin.x),
                  static_cast<double>(r.origin.y), static_cast<double>(r.size.width),
                  static_cast<double>(r.size.height));
    return text;
}

// Sprites and nine-patches shown on the screen, smaller than it: what a text that is no child of a
// panel may be drawn over.
void collectPanels(const Node* node, std::vector<Rect>& out) {
    // Invisibility covers the whole subtree, while zero opacity below only drops the node itself.
    if (!node->isVisible())
        return;
    if ((dynamic_cast<const Sprite*>(node) || dynamic_cast<const NinePatchSprite*>(node)) && shown(node)) {
        const Size size = node->getContentSize();
        const Rect r = worldRect(node, 0, 0, size.width, size.height);
        const Rect screen = ScreenAnchors::visibleRect();
        // Leaves out backdrops: on a 1000 x 500 screen the limit is 400000, so 900 x 500 is
        // dropped and 800 x 400 kept.
        if (r.size.width * r.size.height < 0.8f * screen.size.width * screen.size.height)
            out.push_back(r);
    }
    for (const auto& child : node->getChildren())
        collectPanels(child.get(), out);
}

void visit(const Node* node, const std::vector<Rect>& panels, std::vector<std::string>& out) {
    if (!node->isVisible())
        return;
    if (const auto* label = dynamic_cast<const Label*>(node);
        label && shown(label) && !label->getString().empty()) {
        const TextLayout& layout = label->getLayout();
        const Size box = label->getContentSize();
        int left = 0, right = 0, top = 0, bottom = 0;
        bool first = true;
        for (const TextLine& line : layout.lines()) {
            // Blank lines must not stretch the ink box.
            if (line.width == 0)
                continue;
            const int l = line.x, r = line.x + line.width, t = line.y, b = line.y + layout.lineHeight();
            left = first ? l : std::min(left, l);
            right = first ? r : std::max(right, r);
            top = first ? t : std::min(top, t);
            bottom = first ? b : std::max(bottom, b);
            first = false;
        }
        // Layout y grows downward but node y grows upward: with a box 60 high and bottom at 50,
        // the ink starts at y 10.
        const Rect ink = worldRect(label, static_cast<float>(left), box.height - static_cast<float>(bottom),
                                   static_cast<float>(right - left), static_cast<float>(bottom - top));
        Rect panel = ScreenAnchors::visibleRect();
        bool onPanel = false;
        // The nearest panel wins, so the search stops at the first match.
        for (const Node* p = label->getParent(); p; p = p->getParent())
            if (isPanel(p)) {
                const Size size = p->getContentSize();
                panel = worldRect(p, 0, 0, size.width, size.height);
                onPanel = true;
                break;
            }
        if (!onPanel) {
            // no child of a panel: the smallest one under the middle of its ink that could hold it
            const Vec2 middle(ink.getMidX(), ink.getMidY());
            // Negative means no candidate yet; among equal areas the first collected stays.
            float best = -1;
            for (const Rect& r : panels) {
                const float area = r.size.width * r.size.height;
                if (r.containsPoint(middle) && area >= ink.size.width * ink.size.height &&
                    (best < 0 || area < best)) {
                    best = area;
                    panel = r;
                }
            }
        }
        out.push_back("[text] box " + format(worldRect(label, 0, 0, box.width, box.height)) + " ink " +
                      format(ink) + " panel " + format(panel) + " cut " + (layout.cutsAWord() ? "1" : "0") +
                      " size " + std::to_string(static_cast<int>(label->getSystemFontSize())) + " \"" +
                      label->getString() + "\"");
    }
    for (const auto& child : node->getChildren())
        visit(child.get(), panels, out);
}

} // namespace

// A null root gives an empty list.
std::vector<std::string> describeShownTexts(const Node* root) {
    std::vector<std::string> out;
    if (!root)
        return out;
    std::vector<Rect> panels;
    collectPanels(root, panels);
    visit(root, panels, out);
    return out;
}

} // namespace stage
