/*
 * Forwards questions about the screen, and news of destroyed nodes, to call-backs held in one
 * shared object. That object is made on first use, so registering does not depend on the order of
 * static initialisation. An unset hook yields null, an empty size or false.
 */
#include "engine/scene/Stage.h"

namespace eng {

namespace {
struct Registered {
    Stage::Host host;
    std::function<void(Node*)> nodeDestroyed;
};
// Never destroyed: nodes released during exit still report here.
Registered& registered() {
    static auto* state = new Registered();
    return *state;
}
}  // namespace

// Replaces the whole set: a hook left empty in the new host returns to its default, not to the
// earlier host's.
void Stage::setHost(Host host) { registered().host = std::move(host); }
void Stage::setNodeDestroyedHook(std::function<void(Node*)> hook) { registered().nodeDestroyed = std::move(hook); }

Scene* Stage::runningScene() {
    const Host& host = registered().host;
    return host.runningScene ? host.runningScene() : nullptr;
}

Size Stage::visibleSize() {
    const Host& host = registered().host;
    return host.visibleSize ? host.visibleSize() : Size();
}

bool Stage::isChangingScene() {
    const Host& host = registered().host;
    return host.changingScene ? host.changingScene() : false;
}

bool Stage::isInTransition() {
    const Host& host = registered().host;
    return host.inTransition ? host.inTransition() : false;
}

void Stage::nodeDestroyed(Node* node) {
    if (registered().nodeDestroyed) registered().nodeDestroyed(node);
}

}  // namespace eng
