/*
 * Actions that do their whole work in one execute() call, using only the target and the values
 * stored by init(). Those that act on the node do nothing without a target.
 */
#include "stage/actions/InstantActions.h"

#include "stage/base/RefPtr.h"
#include "stage/scene/Node.h"

namespace stage {

CallFunc* CallFunc::create(std::function<void()> fn) {
    return createWithInit<CallFunc>(std::move(fn));
}

bool CallFunc::init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return true;
}

CallFunc* CallFunc::clone() const {
    return create(fn_);
}

CallFunc* CallFunc::reverse() const {
    // A call cannot be undone, so reversing a Sequence runs the same function at its mirrored
    // place.
    return clone();
}

void CallFunc::execute() {
    // Calling an empty std::function would throw, so an empty one is skipped.
    if (fn_)
        fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return createWithInit<CallFuncN>(std::move(fn));
}

bool CallFuncN::init(std::function<void(Node*)> fn) {
    fn_ = std::move(fn);
    return true;
}

CallFuncN* CallFuncN::clone() const {
    return create(fn_);
}

CallFuncN* CallFuncN::reverse() const {
    return clone();
}

void CallFuncN::execute() {
    if (fn_ && target_) {
        // The function may remove the node from its parent; this reference keeps the node alive
        // until the call returns.
        RefPtr<Node> keep(target_);
        fn_(target_);
    }
}

Show* Show::create() {
    return createWithInit<Show>();
}

Show* Show::clone() const {
    return create();
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

void Show::execute() {
    if (target_)
        target_->setVisible(true);
}

Hide* Hide::create() {
    return createWithInit<Hide>();
}

Hide* Hide::clone() const {
    return create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

void Hide::execute() {
    if (target_)
        target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createWithInit<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}

RemoveSelf* RemoveSelf::clone() const {
    return create(cleanup_);
}

RemoveSelf* RemoveSelf::reverse() const {
    return clone();
}

void RemoveSelf::execute() {
    if (target_) {
        // Removal can drop the parent's reference, so this one holds the node until the call is
        // over.
        RefPtr<Node> keep(target_);
        target_->removeFromParentAndCleanup(cleanup_);
    }
}

Place* Place::create(const Vec2& position) {
    return createWithInit<Place>(position);
}

bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}

Place* Place::clone() const {
    return create(position_);
}

Place* Place::reverse() const {
    // The position before the move is not recorded, so there is nothing to go back to.
    noReverse("Place");
    return nullptr;
}

void Place::execute() {
    if (target_)
        target_->setPosition(position_);
}

FlipX* FlipX::create(bool flipped) {
    return createWithInit<FlipX>(flipped);
}

bool FlipX::init(bool flipped) {
    flipped_ = flipped;
    return true;
}

FlipX* FlipX::clone() const {
    return create(flipped_);
}

FlipX* FlipX::reverse() const {
    // Sets the opposite flag, which is not necessarily the state the node had before.
    return create(!flipped_);
}

void FlipX::execute() {
    if (target_)
        target_->setFlippedX(flipped_);
}

} // namespace stage
