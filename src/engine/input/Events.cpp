/*
 * Turns raw touches, keys and pad buttons into listener call-backs. Each listener is tied to a
 * node and heard only while it is enabled and that node runs; a dispatch works on a sorted
 * snapshot, so call-backs may add or remove listeners. Touches go first to the one-by-one
 * listeners, whose claims are remembered until the finger lifts, and fingers nobody swallowed then
 * go to the all-at-once listeners. A pad button likewise remembers who took its press, so that the
 * release goes to the same place.
 */
#include "engine/input/Events.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

#include "engine/base/CallInPlace.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Stage.h"

namespace eng {

// --- Touch ---

Vec2 Touch::getLocationInView() const { return Vec2(location_.x, viewHeight_ - location_.y); }

// The first call sets start and previous to the same point, so a new touch has not moved yet.
// Later calls shift the old location into previous: after (10, 10) and then (14, 10), start and
// previous are both (10, 10).
void Touch::setTouchInfo(int id, const Vec2& locationYUp, float viewHeight) {
    id_ = id;
    viewHeight_ = viewHeight;
    if (!started_) {
        start_ = previous_ = locationYUp;
        started_ = true;
    } else {
        previous_ = location_;
    }
    location_ = locationYUp;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() { return createAndInit<EventListenerTouchAllAtOnce>(); }
EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() { return createAndInit<EventListenerTouchOneByOne>(); }
EventListenerKeyboard* EventListenerKeyboard::create() { return createAndInit<EventListenerKeyboard>(); }
EventListenerPad* EventListenerPad::create() { return createAndInit<EventListenerPad>(); }

// --- dispatcher ---

namespace {
// Settled once at registration; the dispatch code relies on it for its static_casts.
enum class ListenerKind { OneByOne, AllAtOnce, Keyboard, Pad };

// One registration, shared between the dispatcher's list, the snapshots of running dispatches, and
// the claims of fingers and pad buttons. It can therefore outlive its place in the list.
struct Registered {
    RefPtr<EventListener> listener;
    // Not owned. The node-destroyed hook removes the entry, and after that the pointer must not be
    // followed.
    Node* node = nullptr;
    ListenerKind kind = ListenerKind::OneByOne;
    std::uint64_t arrival = 0;
    // Tells the holders of snapshots and claims that the listener has been taken out of the list.
    bool removed = false;
};
using RegisteredPtr = std::shared_ptr<Registered>;

// One finger from touch-down to lift, held by shared pointer so that it survives a dispatch even
// after leaving the map.
struct Finger {
    Touch touch;
    /// One-by-one listeners that claimed this finger, in the order they were asked.
    std::vector<RegisteredPtr> claimants;
    // Set when a claimant swallows the touch; from then on the finger is withheld from the
    // all-at-once listeners until it lifts.
    bool swallowed = false;
};
using FingerPtr = std::shared_ptr<Finger>;

// Tests `removed` first because the node of a removed entry may already be destroyed.
bool hears(const Registered& r) { return !r.removed && r.listener->isEnabled() && r.node && r.node->isRunning(); }

// Scene-graph priority: the position of each listener's node in the drawing order of the
// running scene (later drawn = asked earlier). Nodes outside it rank last.
void rankNodes(const Node* node, std::unordered_map<const Node*, long>& ranks, long& counter) {
    const auto& children = node->getChildren();
    std::size_t i = 0;
    // Children with a negative z-order are drawn before their parent, so they get lower numbers.
    // This needs the children sorted by z-order. For a parent with children at -1 and 0, the ranks
    // are 1 for the first child, 2 for the parent and 3 for the second child, which is asked
    // first.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) rankNodes(children[i], ranks, counter);
    ++counter;
    // Only nodes that have a listener are in the map; the others merely advance the counter.
    if (auto it = ranks.find(node); it != ranks.end()) it->second = counter;
    for (; i < children.size(); ++i) rankNodes(children[i], ranks, counter);
}

// The result points into the fingers, so `fingers` must outlive its use.
std::vector<Touch*> touchesOf(const std::vector<FingerPtr>& fingers) {
    std::vector<Touch*> touches;
    for (const auto& f : fingers) touches.push_back(&f->touch);
    return touches;
}
}  // namespace

struct EventDispatcher::State {
    std::vector<RegisteredPtr> listeners;
    std::map<int, FingerPtr> fingers;
    /// Who took each held pad button: a listener, or null for the fallback.
    std::map<PadButton, RegisteredPtr> padClaims;
    std::function<void(PadButton, bool)> padFallback;
    std::uint64_t nextArrival = 0;

    // Builds a snapshot of the listeners of one kind that can hear now, topmost node first.
    // Call-backs may change `listeners` without disturbing a loop over the result.
    std::vector<RegisteredPtr> ordered(ListenerKind kind) const {
        std::vector<RegisteredPtr> list;
        std::unordered_map<const Node*, long> ranks;
        for (const auto& r : listeners)
            if (r->kind == kind && hears(*r)) {
                list.push_back(r);
                // Nodes in the running scene are numbered from 1, so -1 leaves those outside it at
                // the end.
                ranks.emplace(r->node, -1);
            }
        // Walking the whole scene is only worth it when there is an order to decide.
        if (list.size() > 1) {
            if (const Scene* scene = Stage::runningScene()) {
                long counter = 0;
                rankNodes(scene, ranks, counter);
            }
            // Stable, so listeners on the same node keep the order in which they were registered.
            std::stable_sort(list.begin(), list.end(), [&](const RegisteredPtr& l, const RegisteredPtr& r) {
                return ranks.at(l->node) > ranks.at(r->node);
            });
        }
        return list;
    }

    // Marks the entry only; callers take it out of `listeners` first.
    void remove(const RegisteredPtr& r) {
        r->removed = true;
        r->listener->setAssociatedNode(nullptr);
    }
};

EventDispatcher::EventDispatcher() : state_(new State()) {}
EventDispatcher::~EventDispatcher() { delete state_; }

EventDispatcher* EventDispatcher::getInstance() {
    // Never destroyed: nodes released during exit still unregister here.
    static auto* dispatcher = [] {
        auto* shared = new EventDispatcher();
        // Installed together with the one instance, so a dying node takes its registrations along
        // before their raw node pointers go stale.
        Stage::setNodeDestroyedHook([shared](Node* node) { shared->removeEventListenersForTarget(node); });
        return shared;
    }();
    return dispatcher;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        warn("engine", "addEventListenerWithSceneGraphPriority: null listener or node ignored");
        return;
    }
    for (const auto& r : state_->listeners)
        if (r->listener.get() == listener) {
            warn("engine", "listener registered twice; ignored");
            return;
        }
    auto r = std::make_shared<Registered>();
    if (dynamic_cast<EventListenerTouchOneByOne*>(listener)) r->kind = ListenerKind::OneByOne;
    else if (dynamic_cast<EventListenerTouchAllAtOnce*>(listener)) r->kind = ListenerKind::AllAtOnce;
    else if (dynamic_cast<EventListenerKeyboard*>(listener)) r->kind = ListenerKind::Keyboard;
    else if (dynamic_cast<EventListenerPad*>(listener)) r->kind = ListenerKind::Pad;
    else {
        warn("engine", "unknown listener kind ignored");
        return;
    }
    r->listener = listener;
    r->node = node;
    r->arrival = state_->nextArrival++;
    listener->setAssociatedNode(node);
    state_->listeners.push_back(std::move(r));
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto& list = state_->listeners;
    auto it = std::find_if(list.begin(), list.end(), [&](const RegisteredPtr& r) { return r->listener.get() == listener; });
    if (it == list.end()) return;
    // Dispatch in progress holds its own copy of the entry, so the listener outlives its call-back.
    RegisteredPtr r = *it;
    // Erasing invalidates `it`, so the entry is marked through the copy `r`.
    list.erase(it);
    state_->remove(r);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    auto& list = state_->listeners;
    // Holds the entries until the list is consistent again, so that no listener is destroyed in
    // the middle of the erase.
    std::vector<RegisteredPtr> gone;
    for (const auto& r : list)
        if (r->node == node) gone.push_back(r);
    if (gone.empty()) return;
    std::erase_if(list, [&](const RegisteredPtr& r) { return r->node == node; });
    for (const auto& r : gone) state_->remove(r);
}

std::size_t EventDispatcher::listenerCount() const { return state_->listeners.size(); }

namespace {
float viewHeight() { return Stage::visibleSize().height; }
// Covers both a replacement waiting for the next frame and a slide under way.
bool inputBlocked() { return Stage::isChangingScene(); }

using OneByOneHandler = std::function<void(Touch*, Event*)> EventListenerTouchOneByOne::*;
using AllAtOnceHandler = std::function<void(const std::vector<Touch*>&, Event*)> EventListenerTouchAllAtOnce::*;

void deliverAllAtOnce(const std::vector<RegisteredPtr>& listeners, const std::vector<Touch*>& touches, Event& event,
                      AllAtOnceHandler handler) {
    if (touches.empty() || event.isStopped()) return;
    for (const auto& r : listeners) {
        // Asked again for each listener, since an earlier call-back may have removed or disabled
        // it or stopped its node.
        if (!hears(*r)) continue;
        auto* l = static_cast<EventListenerTouchAllAtOnce*>(r->listener.get());
        if (auto& fn = l->*handler) detail::callInPlace(fn, touches, &event);
        if (event.isStopped()) return;
    }
}
}  // namespace

void EventDispatcher::handleTouchesBegin(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints) {
    const float h = viewHeight();
    std::vector<FingerPtr> fingers;
    for (std::size_t i = 0; i < std::min(ids.size(), viewPoints.size()); ++i) {
        auto finger = std::make_shared<Finger>();
        // View points have y growing downward: on a 768-point high view, y = 100 becomes 668.
        finger->touch.setTouchInfo(ids[i], Vec2(viewPoints[i].x, h - viewPoints[i].y), h);
        // Recorded before the blocked check, so a finger that goes down during a scene change is
        // still tracked. It has no claimants, so its later events can only reach all-at-once
        // listeners. An older record under the same id is replaced.
        state_->fingers[ids[i]] = finger;
        fingers.push_back(std::move(finger));
    }
    if (inputBlocked() || fingers.empty()) return;
    Event event(Event::Kind::TouchesBegan);
    const auto oneByOne = state_->ordered(ListenerKind::OneByOne);
    std::vector<FingerPtr> remaining;
    for (const auto& finger : fingers) {
        // The finger is offered from the top down. A listener that claims without swallowing lets
        // the ones below claim it too; the first to swallow ends the search.
        for (const auto& r : oneByOne) {
            if (!hears(*r)) continue;
            auto* l = static_cast<EventListenerTouchOneByOne*>(r->listener.get());
            if (l->onTouchBegan && detail::callInPlace(l->onTouchBegan, &finger->touch, &event)) {
                finger->claimants.push_back(r);
                // Read after the call: a widget decides whether to swallow when it claims.
                if (l->isSwallowTouches()) {
                    finger->swallowed = true;
                    break;
                }
            }
            // Stopping the event ends the whole batch: neither the remaining fingers nor the
            // all-at-once listeners hear of it.
            if (event.isStopped()) return;
        }
        if (!finger->swallowed) remaining.push_back(finger);
    }
    // This snapshot is taken after the one-by-one call-backs, so it reflects any listeners they
    // added or removed.
    deliverAllAtOnce(state_->ordered(ListenerKind::AllAtOnce), touchesOf(remaining), event,
                     &EventListenerTouchAllAtOnce::onTouchesBegan);
}

namespace {
// Delivers moves, ends and cancels. Only the listeners that claimed a finger at its start are
// asked, in their original order, so a change in the drawing order does not redirect a touch
// halfway. One event serves the whole batch, so stopping it silences everything that follows.
void followFingers(std::vector<FingerPtr>& fingers, const std::vector<RegisteredPtr>& allAtOnce, Event::Kind kind,
                   OneByOneHandler oneHandler, AllAtOnceHandler allHandler) {
    Event event(kind);
    std::vector<FingerPtr> remaining;
    for (const auto& finger : fingers) {
        for (const auto& r : finger->claimants) {
            if (!hears(*r)) continue;
            auto* l = static_cast<EventListenerTouchOneByOne*>(r->listener.get());
            if (auto& fn = l->*oneHandler) detail::callInPlace(fn, &finger->touch, &event);
            if (event.isStopped()) return;
        }
        if (!finger->swallowed) remaining.push_back(finger);
    }
    deliverAllAtOnce(allAtOnce, touchesOf(remaining), event, allHandler);
}
}  // namespace

void EventDispatcher::handleTouchesMove(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints) {
    const float h = viewHeight();
    std::vector<FingerPtr> fingers;
    for (std::size_t i = 0; i < std::min(ids.size(), viewPoints.size()); ++i) {
        auto it = state_->fingers.find(ids[i]);
        // Ids that never went down, or have already lifted, are skipped.
        if (it == state_->fingers.end()) continue;
        it->second->touch.setTouchInfo(ids[i], Vec2(viewPoints[i].x, h - viewPoints[i].y), h);
        fingers.push_back(it->second);
    }
    // Checked after the positions are stored, so a finger held through a scene change continues
    // from its latest place.
    if (inputBlocked() || fingers.empty()) return;
    followFingers(fingers, state_->ordered(ListenerKind::AllAtOnce), Event::Kind::TouchesMoved,
                  &EventListenerTouchOneByOne::onTouchMoved, &EventListenerTouchAllAtOnce::onTouchesMoved);
}

namespace {
// Updates the fingers that are leaving and takes them out of the map before any call-back runs. A
// finger without a matching point keeps its last location.
std::vector<FingerPtr> liftFingers(std::map<int, FingerPtr>& all, const std::vector<int>& ids,
                                   const std::vector<Vec2>& viewPoints) {
    const float h = viewHeight();
    std::vector<FingerPtr> fingers;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto it = all.find(ids[i]);
        if (it == all.end()) continue;
        if (i < viewPoints.size())
            it->second->touch.setTouchInfo(ids[i], Vec2(viewPoints[i].x, h - viewPoints[i].y), h);
        fingers.push_back(it->second);
        all.erase(it);
    }
    return fingers;
}
}  // namespace

void EventDispatcher::handleTouchesEnd(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints) {
    // Lifted before the blocked check, so a finger raised during a scene change is forgotten even
    // though nobody is told.
    auto fingers = liftFingers(state_->fingers, ids, viewPoints);
    if (inputBlocked() || fingers.empty()) return;
    followFingers(fingers, state_->ordered(ListenerKind::AllAtOnce), Event::Kind::TouchesEnded,
                  &EventListenerTouchOneByOne::onTouchEnded, &EventListenerTouchAllAtOnce::onTouchesEnded);
}

void EventDispatcher::handleTouchesCancel(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints) {
    // The same path as an ordinary end, except that the cancel handlers are called.
    auto fingers = liftFingers(state_->fingers, ids, viewPoints);
    if (inputBlocked() || fingers.empty()) return;
    followFingers(fingers, state_->ordered(ListenerKind::AllAtOnce), Event::Kind::TouchesCancelled,
                  &EventListenerTouchOneByOne::onTouchCancelled, &EventListenerTouchAllAtOnce::onTouchesCancelled);
}

namespace {
// Keys have no claims: a release goes to whoever can hear it at that moment, even if another
// listener took the press. Stopping the event keeps it from the listeners below.
void deliverKey(const std::vector<RegisteredPtr>& listeners, KeyCode key, Event::Kind kind) {
    Event event(kind);
    for (const auto& r : listeners) {
        if (!hears(*r)) continue;
        auto* l = static_cast<EventListenerKeyboard*>(r->listener.get());
        auto& fn = kind == Event::Kind::KeyPressed ? l->onKeyPressed : l->onKeyReleased;
        if (fn) detail::callInPlace(fn, key, &event);
        if (event.isStopped()) return;
    }
}
}  // namespace

void EventDispatcher::handleKeyPressed(KeyCode key) {
    if (inputBlocked()) return;
    deliverKey(state_->ordered(ListenerKind::Keyboard), key, Event::Kind::KeyPressed);
}

void EventDispatcher::handleKeyReleased(KeyCode key) {
    if (inputBlocked()) return;
    deliverKey(state_->ordered(ListenerKind::Keyboard), key, Event::Kind::KeyReleased);
}

void EventDispatcher::handlePadPressed(PadButton button) {
    // A button with a claim is still held, so repeated presses are ignored until its release.
    if (inputBlocked() || state_->padClaims.count(button)) return;
    Event event(Event::Kind::PadPressed);
    for (const auto& r : state_->ordered(ListenerKind::Pad)) {
        if (!hears(*r)) continue;
        auto* l = static_cast<EventListenerPad*>(r->listener.get());
        // Returning true claims the button and ends the search.
        if (l->onPadPressed && detail::callInPlace(l->onPadPressed, button, &event)) {
            state_->padClaims[button] = r;
            return;
        }
        // A stop without a claim records nothing, so the matching release is dropped as well.
        if (event.isStopped()) return;
    }
    // The null entry marks the button as held and sends its release to the fallback too.
    state_->padClaims[button] = nullptr;
    if (state_->padFallback) detail::callInPlace(state_->padFallback, button, true);
}

// Not held back by a scene change, unlike the other handlers, so whoever took the press also hears
// the release.
void EventDispatcher::handlePadReleased(PadButton button) {
    auto it = state_->padClaims.find(button);
    if (it == state_->padClaims.end()) return;
    const RegisteredPtr claimant = it->second;
    // Erased before the call-back, so the button counts as free while it runs.
    state_->padClaims.erase(it);
    if (claimant) {
        // Only removal is checked here: a claimant that has since been disabled, or whose node has
        // stopped, still gets its release.
        if (claimant->removed) return;
        auto* l = static_cast<EventListenerPad*>(claimant->listener.get());
        Event event(Event::Kind::PadReleased);
        if (l->onPadReleased) detail::callInPlace(l->onPadReleased, button, &event);
        return;
    }
    if (state_->padFallback) detail::callInPlace(state_->padFallback, button, false);
}

bool EventDispatcher::hasPadListeners() const {
    return std::any_of(state_->listeners.begin(), state_->listeners.end(),
                       [](const RegisteredPtr& r) { return r->kind == ListenerKind::Pad && hears(*r); });
}

void EventDispatcher::setPadFallback(std::function<void(PadButton, bool)> fallback) {
    state_->padFallback = std::move(fallback);
}

void EventDispatcher::clear() {
    // Moved into a local first, so the dispatcher is already empty while the entries are marked
    // and their listeners let go. The pad fallback is kept, because the Director installs it only
    // once, in its constructor.
    auto listeners = std::move(state_->listeners);
    state_->listeners.clear();
    state_->fingers.clear();
    state_->padClaims.clear();
    for (const auto& r : listeners) state_->remove(r);
}

}  // namespace eng
