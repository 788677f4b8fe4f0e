#pragma once
// Reference counting for engine objects (nodes, textures, frames, animations, listeners).
//
// A `create()` hands back a raw pointer whose single reference belongs to the release pool;
// the pool drops it at the end of the current frame (Director::mainLoop) unless somebody
// retained it meanwhile (addChild, a RefPtr, a cache). Removing a node from its parent hands the
// parent's reference to the pool too, so a node removed inside its own call-back lives until the
// frame's safe point. Tests that build objects outside a frame call `ReleasePool::drain()`.

#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

/// Base of every reference-counted engine object.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    /// Adds one reference.
    void retain();
    /// Drops one reference; the object is deleted when none is left.
    void release();
    /// Hands one reference to the release pool (dropped at the end of the frame). Returns this.
    Ref* autorelease();
    /// Current number of references (pool references included).
    int referenceCount() const { return refs_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    int refs_ = 1;
};

/// The pool of references to drop at the next safe point.
class ReleasePool {
public:
    /// Drops every pooled reference (objects released while draining are dropped too).
    static void drain();
    /// Number of pooled references.
    static std::size_t size();
    /// Internal: called by Ref::autorelease.
    static void add(Ref* object);
};

/// A strong, intrusive reference to a Ref-derived object.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

/// Allocates T, runs its `init(args...)` and pools it; on a failed init the object is deleted
/// and nullptr comes back. The shared body of every `create()`.
template <class T, class... Args>
T* createAndInit(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace eng
