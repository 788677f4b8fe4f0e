#pragma once
// Engine-internal: calling a stored handler that may replace or clear itself while it runs.

#include <utility>

namespace eng::detail {

/// Calls the std::function in `slot` (which must be set). During the call the handler lives
/// outside the slot, so assigning the slot from inside the handler is safe; afterwards the same
/// handler object (with any state a mutable lambda changed) goes back, unless the handler
/// installed a new one.
template <class Function, class... Args>
decltype(auto) callInPlace(Function& slot, Args&&... args) {
    Function running;
    running.swap(slot);
    struct PutBack {
        Function& slot;
        Function& running;
        ~PutBack() {
            if (!slot) slot.swap(running);
        }
    } putBack{slot, running};
    return running(std::forward<Args>(args)...);
}

}  // namespace eng::detail
