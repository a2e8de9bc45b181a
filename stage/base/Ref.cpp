/*
 * Implements the counted lifetime of engine objects and the pool that defers releases, along with
 * the core's log line.
 */
#include "stage/base/Ref.h"

#include "stage/base/AutoreleasePool.h"
#include "stage/base/CoreLog.h"
#include "stage/util/Log.h"

#include <algorithm>

namespace stage {

Ref::~Ref() = default;

void Ref::release() {
    // The count is already 0 while the destructor runs, so a release made from there is refused
    // instead of deleting twice.
    if (refCount_ == 0) {
        coreLog("release of an object that has no references left (ignored)");
        return;
    }
    if (--refCount_ == 0)
        delete this;
}

// Adds no reference: the pool takes over one the caller holds.
Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::addObject(Ref* obj) {
    if (obj)
        objects_.push_back(obj);
}

void AutoreleasePool::clear() {
    // A destructor run by a release may autorelease new objects; keep going until the pool is empty.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        // Swapping first keeps additions made during the loop from invalidating its iterators.
        batch.swap(objects_);
        for (Ref* obj : batch)
            obj->release();
    }
}

bool AutoreleasePool::contains(const Ref* obj) const {
    return std::find(objects_.begin(), objects_.end(), obj) != objects_.end();
}

void coreLog(const std::string& line) {
    logWarning("[stage] " + line);
}

} // namespace stage
