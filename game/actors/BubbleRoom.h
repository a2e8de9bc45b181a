#pragma once

#include "stage/base/Rect.h"
#include "stage/base/RefPtr.h"
#include "stage/scene/Node.h"

#include <vector>

class PopupLayer;

/// What a new speech bubble must leave clear, in world coordinates: the bubbles already open (they
/// enter and leave this list themselves) and the buttons a scene's HUD lends it (a scene adds them
/// when it builds its HUD and takes them back when it leaves the stage). Only what is shown counts.
class BubbleRoom {
  public:
    static void bubbleOpened(PopupLayer* bubble);
    static void bubbleClosed(PopupLayer* bubble);
    /// A bubble built but held back until the bubbles in its way have closed; it leaves this list
    /// when it opens or is destroyed.
    static void bubbleWaiting(PopupLayer* bubble);
    static void bubbleStopsWaiting(PopupLayer* bubble);
    /// True while a bubble is on the stage (it takes every touch then) or waits to come on.
    static bool anyOpen();

    /// `node` (a HUD button of `owner`'s) is kept clear of bubbles while it is visible.
    static void keepClear(const void* owner, stage::Node* node);
    /// Forgets every node `owner` lent.
    static void forget(const void* owner);

    /// The world rectangles of the open bubbles but `except`, and of the visible HUD buttons.
    static std::vector<stage::Rect> taken(const PopupLayer* except);
    /// The same, apart: the open bubbles but `except` in the tree of `scene` (any tree when null: a
    /// scene being replaced keeps its bubbles until it leaves, and they are no concern of the next
    /// one), and the HUD's buttons.
    static std::vector<stage::Rect> openBubbles(const PopupLayer* except, const stage::Node* scene = nullptr);
    static std::vector<stage::Rect> hudButtons();

    /// The world rectangle of `node`'s own box.
    static stage::Rect worldBox(const stage::Node* node);
};
