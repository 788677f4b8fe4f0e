/*
 * Counts references and defers releases through one process-wide list. autorelease adds a pointer
 * without raising the count, so the entry stands for a reference already held, and drain pays it
 * with one release. Nothing here locks.
 */
#include "engine/base/Ref.h"

#include "engine/base/Log.h"
#include "engine/base/RefInternal.h"

namespace eng {

namespace {
// Never destroyed: objects may still be released while static objects are torn down at exit.
std::vector<Ref*>& pool() {
    static auto* objects = new std::vector<Ref*>();
    return *objects;
}
}  // namespace

Ref::~Ref() = default;

void Ref::retain() { ++refs_; }

void Ref::release() {
    if (refs_ <= 0) {
        warn("engine", "release of an object with no reference left");
        return;
    }
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    ReleasePool::add(this);
    return this;
}

void ReleasePool::drain() {
    auto& objects = pool();
    std::vector<Ref*> batch;
    while (!objects.empty()) {
        // Destructors run below may pool more objects; those land in the emptied list, so the
        // iteration stays valid and the outer loop takes them next.
        batch.swap(objects);
        for (Ref* object : batch) object->release();
        batch.clear();
    }
}

std::size_t ReleasePool::size() { return pool().size(); }

void ReleasePool::add(Ref* object) {
    if (object) pool().push_back(object);
}

bool releasePoolHolds(const Ref* object) {
    for (const Ref* pooled : pool())
        if (pooled == object) return true;
    return false;
}

void handToPool(Ref* object) {
    if (!object) return;
    // This extra reference goes to the pool; the caller keeps its own.
    object->retain();
    object->autorelease();
}

}  // namespace eng
