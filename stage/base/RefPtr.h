#pragma once

#include "stage/base/Ref.h"

#include <cstddef>
#include <utility>

namespace stage {

/// A counted pointer to a Ref: retains what it points to and releases it when it lets go. Use it for
/// lists of nodes and for any member that must keep an object alive past the current frame. It turns
/// into a plain `T*` where one is expected; such a plain pointer keeps nothing alive.
template <class T> class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_)
            p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U> RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() {
        if (p_)
            p_->release();
    }

    RefPtr& operator=(const RefPtr& o) {
        reset(o.p_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = std::exchange(p_, std::exchange(o.p_, nullptr));
            if (old)
                old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        reset(p);
        return *this;
    }

    /// Points at `p` (retained) and releases what was held before; safe when `p` is the held object.
    void reset(T* p = nullptr) {
        if (p)
            p->retain();
        T* old = std::exchange(p_, p);
        if (old)
            old->release();
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    operator T*() const { return p_; }

  private:
    T* p_ = nullptr;
};

} // namespace stage
