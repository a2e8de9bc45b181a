#pragma once

#include <new>
#include <utility>

namespace stage {

/// Intrusive reference counting for engine objects (nodes, actions, listeners, frames).
///
/// Ownership: an object starts with one reference. Factories (`create()`) hand that reference to the
/// autorelease pool, which drops it at the end of the current frame (`Director::mainLoop`), so an
/// object that nobody retained by then is destroyed. Whoever keeps an object past the frame retains
/// it: a parent retains its children, the action manager its running actions and their targets, a
/// `RefPtr` whatever it points to. A caller must never `delete` a Ref, nor release one it did not
/// retain.
class Ref {
  public:
    virtual ~Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    /// Adds one reference.
    void retain() { ++refCount_; }
    /// Drops one reference; the object is destroyed when the last one goes.
    void release();
    /// Hands one reference to the autorelease pool, which drops it at the end of the frame.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

  protected:
    Ref() = default;

  private:
    unsigned refCount_ = 1;
};

/// The two-phase factory behind every `create()`: allocates a T, calls `init(args...)` on it and,
/// when that succeeds, hands it to the autorelease pool and returns it. A failed `init()` destroys the
/// object and yields null. T's `init` must be reachable from here (public).
template <class T, class... Args> T* createWithInit(Args&&... args) {
    T* obj = new (std::nothrow) T();
    if (obj && obj->init(std::forward<Args>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

} // namespace stage
