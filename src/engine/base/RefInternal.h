#pragma once
// Engine-internal helpers around the release pool.

#include "engine/base/Ref.h"

namespace eng {

/// True when the release pool currently holds a reference to `object`.
bool releasePoolHolds(const Ref* object);

/// Adds one reference owned by the pool, so a RefPtr dropped right after leaves the object
/// alive until the frame's safe point.
void handToPool(Ref* object);

/// Drops `ptr`'s reference at the frame's safe point instead of now.
template <class T>
void releaseLater(RefPtr<T>& ptr) {
    if (!ptr) return;
    handToPool(ptr.get());
    ptr.reset();
}

}  // namespace eng
