#pragma once

#include <string>
#include <vector>

namespace stage {

class Node;

/// Every label shown under `root`, where its text lies on the screen: the label's box, the box the
/// ink of its lines takes, and the panel it sits on (its nearest ancestor that is a sprite, a
/// nine-patch, a button or a menu item; else the smallest shown sprite under it that could hold it;
/// else the visible screen), all in world
/// coordinates; and whether a word had to be cut. One line per label:
/// `[text] box X Y W H ink X Y W H panel X Y W H cut 0|1 size S "TEXT"`.
std::vector<std::string> describeShownTexts(const Node* root);

} // namespace stage
