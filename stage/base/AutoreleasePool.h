#pragma once

#include <cstddef>
#include <vector>

namespace stage {

class Ref;

/// Holds the references that factories hand over until the end of the frame. `Director::mainLoop`
/// clears it after each step; tests may clear it themselves. The pool itself is never destroyed, so
/// objects still in it at exit are not torn down in an undefined order.
class AutoreleasePool {
  public:
    static AutoreleasePool& getInstance();

    /// Takes over one reference of `obj`.
    void addObject(Ref* obj);
    /// Drops every held reference (also those added while clearing).
    void clear();
    std::size_t size() const { return objects_.size(); }
    bool contains(const Ref* obj) const;

  private:
    AutoreleasePool() = default;
    std::vector<Ref*> objects_;
};

} // namespace stage
