#pragma once
// Touch and key input. Backends report fingers in view coordinates (points, y down, origin at
// the top-left) to the shared dispatcher; listeners receive touches whose getLocation() is in screen
// points with y up (the space node positions use).
//
// Delivery order: one-by-one listeners first, by scene-graph priority (the node drawn on top
// first); a touch claimed by one of them (onTouchBegan returning true with swallowing on) goes
// no further. Then all-at-once listeners, by the same priority, with the touches that are left.
// A listener hears nothing while its node is not running or while it is disabled. While a scene
// slides in, no input is delivered at all. Key releases go to every keyboard listener in priority
// order. Listeners live and die with their node.

#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Node;

/// One finger.
class Touch {
public:
    int getID() const { return id_; }
    /// Where the finger is, in screen points with y up.
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    /// Where the finger is, in view coordinates (y down).
    Vec2 getLocationInView() const;
    /// Internal: set by the dispatcher.
    void setTouchInfo(int id, const Vec2& locationYUp, float viewHeight);

private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
    float viewHeight_ = 0.0f;
    bool started_ = false;
};

/// What a listener is handed with each call-back.
class Event {
public:
    enum class Kind { TouchesBegan, TouchesMoved, TouchesEnded, TouchesCancelled, KeyReleased, KeyPressed, PadPressed, PadReleased };
    explicit Event(Kind kind) : kind_(kind) {}
    Kind getKind() const { return kind_; }
    /// Stops delivery to the remaining listeners.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Kind kind_;
    bool stopped_ = false;
};

/// Base of all listeners.
class EventListener : public Ref {
public:
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// The node whose place in the scene graph gives the priority (null until registered).
    Node* getAssociatedNode() const { return node_; }
    /// Internal: set by the dispatcher.
    void setAssociatedNode(Node* node) { node_ = node; }

protected:
    EventListener() = default;

private:
    bool enabled_ = true;
    Node* node_ = nullptr;
};

/// Receives all touches of an event at once.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();
    bool init() { return true; }
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;
};

/// Receives touches one by one; a touch is followed only if onTouchBegan returned true.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }
    /// Claimed touches are not offered to later listeners.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    bool swallow_ = false;
};

/// Keys the game can tell apart; every other key arrives as Other.
enum class KeyCode { Back, Escape, Backspace, Enter, Space, Left, Right, Up, Down, Other };

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool init() { return true; }
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

/// Gamepad buttons the game can tell apart. A pushed stick arrives as the matching direction and a
/// pulled analogue trigger as its trigger button.
enum class PadButton { Up, Down, Left, Right, A, B, Back, LeftTrigger, RightTrigger };

/// Hears gamepad buttons, in scene-graph priority like keys. A listener whose onPadPressed returns
/// true claims the press: nobody else hears it and its release comes back to the same listener.
/// Presses nobody claims go to the pad fallback (the engine's focus ring).
class EventListenerPad : public EventListener {
public:
    static EventListenerPad* create();
    bool init() { return true; }
    std::function<bool(PadButton, Event*)> onPadPressed;
    std::function<void(PadButton, Event*)> onPadReleased;
};

/// Routes input to listeners.
class EventDispatcher {
public:
    /// The process' dispatcher, the one the backends feed and every widget registers with; a node's
    /// listeners here are dropped when the node is destroyed.
    static EventDispatcher* getInstance();
    /// Registers `listener` (retained) with the priority of `node`; it is removed when `node` is destroyed.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// Unregisters one listener (safe inside its own call-back).
    void removeEventListener(EventListener* listener);
    /// Unregisters every listener of `node`.
    void removeEventListenersForTarget(Node* node);
    /// Number of registered listeners.
    std::size_t listenerCount() const;

    // Backend side: fingers in view coordinates (y down). Ignored while a transition runs.
    void handleTouchesBegin(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints);
    void handleTouchesMove(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints);
    void handleTouchesEnd(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints);
    void handleTouchesCancel(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints);
    void handleKeyPressed(KeyCode key);
    void handleKeyReleased(KeyCode key);
    /// A gamepad button went down or up (any pad). Ignored while a transition runs, except that a
    /// claimed press's release always reaches its claimant.
    void handlePadPressed(PadButton button);
    void handlePadReleased(PadButton button);
    /// True while some pad listener hears (enabled, on a running node).
    bool hasPadListeners() const;
    /// Receives the pad presses and releases no listener claimed (`pressed` tells which).
    void setPadFallback(std::function<void(PadButton button, bool pressed)> fallback);
    /// Drops every listener and finger (a reset between games).
    void clear();

    EventDispatcher();
    ~EventDispatcher();

private:
    struct State;
    State* state_;
};

}  // namespace eng
