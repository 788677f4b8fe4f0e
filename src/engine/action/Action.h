#pragma once
// Actions: timed changes run on a node (see Node.h for when they advance).
// Every factory returns an ActionPtr that `Node::runAction` takes over. Negative or NaN
// durations count as 0 (an instant action). An action whose node is destroyed is dropped with it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace eng {

class Animation;

/// Base of all actions.
class Action {
public:
    virtual ~Action() = default;
    /// Binds to `target` and resets progress (a repeat calls it again for each round).
    virtual void startWithTarget(Node* target);
    /// Advances by `dt` seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    /// Called when the action is stopped before it is done.
    virtual void stop();
    Node* getTarget() const { return target_; }
    /// Total duration in seconds (0 for instant actions, infinity for repeat-forever).
    virtual float getDuration() const = 0;

protected:
    Node* target_ = nullptr;
};

/// Moves to an absolute position.
struct MoveTo { static ActionPtr create(float duration, const Vec2& position); };
/// Moves by a relative amount.
struct MoveBy { static ActionPtr create(float duration, const Vec2& delta); };
/// Scales uniformly or per axis to a final scale.
struct ScaleTo {
    static ActionPtr create(float duration, float scale);
    static ActionPtr create(float duration, float scaleX, float scaleY);
};
/// Fades to an opacity 0..255.
struct FadeTo { static ActionPtr create(float duration, std::uint8_t opacity); };
/// Fades to 255.
struct FadeIn { static ActionPtr create(float duration); };
/// Fades to 0.
struct FadeOut { static ActionPtr create(float duration); };
/// Waits.
struct DelayTime { static ActionPtr create(float duration); };
/// Makes the node visible.
struct Show { static ActionPtr create(); };
/// Makes the node invisible.
struct Hide { static ActionPtr create(); };
/// Calls a function once. The function runs on the frame the action is reached.
struct CallFunc { static ActionPtr create(std::function<void()> fn); };
/// Removes the node from its parent (deferred destruction applies).
struct RemoveSelf { static ActionPtr create(); };
/// Shows an animation's frames on a sprite (the target must be a Sprite; others are left alone).
struct Animate { static ActionPtr create(Animation* animation); };

/// Runs actions one after another. Zero-length members complete on the frame they are reached.
struct Sequence {
    static ActionPtr create(std::vector<ActionPtr> actions);
    template <class... A>
    static ActionPtr create(ActionPtr first, A&&... rest) {
        std::vector<ActionPtr> list;
        list.push_back(std::move(first));
        (list.push_back(std::forward<A>(rest)), ...);
        return create(std::move(list));
    }
};
/// Runs actions together; done when the longest is done.
struct Spawn {
    static ActionPtr create(std::vector<ActionPtr> actions);
    template <class... A>
    static ActionPtr create(ActionPtr first, A&&... rest) {
        std::vector<ActionPtr> list;
        list.push_back(std::move(first));
        (list.push_back(std::forward<A>(rest)), ...);
        return create(std::move(list));
    }
};
/// Repeats an action `times` times.
struct Repeat { static ActionPtr create(ActionPtr action, unsigned times); };
/// Repeats an action until stopped.
struct RepeatForever { static ActionPtr create(ActionPtr action); };

}  // namespace eng
