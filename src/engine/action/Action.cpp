/*
 * Implements the built-in actions behind the factories at the end. Starting an action binds its
 * target and resets its progress; step then cleans the frame time and passes it to advance, which
 * returns whatever time the action did not need. Sequences and repeats feed that remainder to the
 * next member or round, so a long frame loses no time between built-in actions. Progress lives
 * inside the action objects, which is why containers restart a member by calling startWithTarget
 * on it again.
 */
#include "engine/action/Action.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/TimeTolerance.h"
#include "engine/media/Animation.h"
#include "engine/scene/Sprite.h"

namespace eng {

void Action::startWithTarget(Node* target) { target_ = target; }

// Leaf actions hold nothing that needs undoing, so the target simply stays as the last update left
// it. The containers override this to halt their loops and pass the stop on.
void Action::stop() {}

namespace {

using detail::kTimeTolerance;

// Infinity also becomes 0 here, not just NaN and negative values. A zero-length interval finishes
// on its first advance, before elapsed time is ever divided by the duration.
double sanitize(float duration) { return std::isfinite(duration) && duration > 0.0f ? double(duration) : 0.0; }

// Every built-in action: it reports the part of a step it did not need once it is done, so
// sequences and repeats carry a long frame on into the next member or round.
class Timed : public Action {
public:
    /// Advances by `dt`; returns the time left over once done (0 while still running).
    virtual double advance(double dt) = 0;
    // A bad or negative frame time becomes a step of 0 instead of being skipped, so instant
    // actions and zero-length intervals still complete on it.
    void step(float dt) override { advance(std::isfinite(dt) && dt > 0.0f ? double(dt) : 0.0); }
};

// Advances any action; an action of the game's own making gets the whole step and leaves nothing over.
double advanceMember(Action* action, Timed* timed, double dt) {
    if (timed) return timed->advance(dt);
    action->step(float(dt));
    return 0.0;
}

// Base for actions that last a while: it keeps the clock and hands subclasses a progress value.
// Subclasses read the target's starting state in begin, which runs on each start, so a repeated
// action picks up from wherever the previous round ended.
class Interval : public Timed {
public:
    explicit Interval(float duration) : duration_(sanitize(duration)) {}
    void startWithTarget(Node* target) override {
        Action::startWithTarget(target);
        elapsed_ = 0.0;
        done_ = false;
        begin();
    }
    double advance(double dt) override {
        if (done_) return dt;
        elapsed_ += dt;
        // The tolerance ends the interval when summed frame times fall a hair short, instead of
        // costing another frame. The final update gets exactly 1. With a duration of 1.0 and 0.9
        // elapsed, a step of 0.25 returns about 0.15; the max keeps an early finish from returning
        // negative time.
        if (elapsed_ + kTimeTolerance >= duration_) {
            done_ = true;
            update(1.0);
            return std::max(0.0, elapsed_ - duration_);
        }
        update(elapsed_ / duration_);
        return 0.0;
    }
    bool isDone() const override { return done_; }
    float getDuration() const override { return float(duration_); }

protected:
    virtual void begin() {}
    /// `t` runs from 0 to 1 over the duration.
    virtual void update(double t) = 0;
    // Visible to subclasses because AnimateAction converts progress back to seconds with it.
    double duration_;

private:
    double elapsed_ = 0.0;
    bool done_ = false;
};

// Base for actions that take no time: they hand the whole step back, so whatever follows in a
// sequence runs on the same frame.
class Instant : public Timed {
public:
    void startWithTarget(Node* target) override {
        Action::startWithTarget(target);
        done_ = false;
    }
    double advance(double dt) override {
        if (!done_) {
            // Marked done before perform runs, so code called from there already sees the action
            // as finished and cannot trigger it twice. Without a target it still completes, and
            // perform may therefore use target_ unchecked.
            done_ = true;
            if (target_) perform();
        }
        return dt;
    }
    bool isDone() const override { return done_; }
    float getDuration() const override { return 0.0f; }

protected:
    virtual void perform() = 0;

private:
    bool done_ = false;
};

float lerp(float from, float to, double t) { return float(from + (double(to) - from) * t); }

class MoveToAction : public Interval {
public:
    MoveToAction(float duration, Vec2 to, bool relative) : Interval(duration), to_(to), relative_(relative) {}

private:
    void begin() override {
        from_ = target_ ? target_->getPosition() : Vec2();
        // The end point is fixed at the start of each round. A relative move of (5, 0) from (10,
        // 0) ends at (15, 0), and its next round ends at (20, 0). Updates then set the position
        // outright, overwriting any other change made during the move.
        end_ = relative_ ? from_ + to_ : to_;
    }
    void update(double t) override {
        if (target_) target_->setPosition(lerp(from_.x, end_.x, t), lerp(from_.y, end_.y, t));
    }
    Vec2 to_, from_, end_;
    bool relative_;
};

class ScaleToAction : public Interval {
public:
    ScaleToAction(float duration, float sx, float sy) : Interval(duration), endX_(sx), endY_(sy) {}

private:
    // The starting scale is read here and not in the constructor, so changes made between creating
    // and starting the action are respected.
    void begin() override {
        fromX_ = target_ ? target_->getScaleX() : 1.0f;
        fromY_ = target_ ? target_->getScaleY() : 1.0f;
    }
    void update(double t) override {
        if (target_) target_->setScale(lerp(fromX_, endX_, t), lerp(fromY_, endY_, t));
    }
    float endX_, endY_, fromX_ = 1.0f, fromY_ = 1.0f;
};

class FadeToAction : public Interval {
public:
    FadeToAction(float duration, std::uint8_t opacity) : Interval(duration), end_(opacity) {}

private:
    void begin() override { from_ = target_ ? target_->getOpacity() : 255; }
    void update(double t) override {
        // Rounding instead of truncating makes a fade from 255 to 0 show 128 at the halfway point,
        // not 127. Progress stays within 0 to 1, so the value always fits the byte.
        if (target_) target_->setOpacity(std::uint8_t(std::lround(lerp(float(from_), float(end_), t))));
    }
    std::uint8_t end_, from_ = 255;
};

class DelayAction : public Interval {
public:
    using Interval::Interval;

private:
    void update(double) override {}
};

// Plays frames by working out from the progress which one is due, so a long step skips frames
// instead of falling behind. With a null animation the duration is 0 and it ends on the first
// step.
class AnimateAction : public Interval {
public:
    explicit AnimateAction(Animation* animation)
        : Interval(animation ? animation->getDuration() : 0.0f), animation_(animation) {}

private:
    void begin() override {
        // A target that is not a sprite leaves this null; the action then runs out its time
        // without showing anything.
        sprite_ = dynamic_cast<Sprite*>(target_);
        // No frame has index -1, so the first update after each start sets a frame even if the
        // previous round ended on the same one.
        shown_ = -1;
    }
    void update(double t) override {
        if (!sprite_ || !animation_) return;
        const auto& frames = animation_->getFrames();
        if (frames.empty()) return;
        const std::size_t count = frames.size();
        // A loop count of 0 is treated as 1, which keeps units - 1 from wrapping around.
        const std::size_t units = count * std::max(1u, animation_->getLoops());
        const double delay = animation_->getDelayPerUnit();
        // The last unit is the default, used at the end and when the delay is not positive. With 4
        // frames, 2 loops and a delay of 0.1 there are 8 units; 0.55 seconds in is unit 5, which
        // shows frame 1.
        std::size_t unit = units - 1;
        if (t < 1.0 && delay > 0.0)
            unit = std::min(units - 1, std::size_t(std::floor((t * duration_ + kTimeTolerance) / delay)));
        const long frame = long(unit % count);
        if (frame == shown_) return;
        shown_ = frame;
        sprite_->setSpriteFrame(frames[std::size_t(frame)].get());
    }
    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr;
    long shown_ = -1;
};

class VisibilityAction : public Instant {
public:
    explicit VisibilityAction(bool visible) : visible_(visible) {}

private:
    void perform() override { target_->setVisible(visible_); }
    bool visible_;
};

class CallAction : public Instant {
public:
    explicit CallAction(std::function<void()> fn) : fn_(std::move(fn)) {}

private:
    void perform() override {
        if (fn_) fn_();
    }
    std::function<void()> fn_;
};

class RemoveSelfAction : public Instant {
    void perform() override { target_->removeFromParent(); }
};

// The timed pointer refers to the same object that action owns, cast once up front. It is null for
// an action not derived from Timed, which advanceMember then steps in the plain way.
struct Member {
    ActionPtr action;
    Timed* timed;
};

std::vector<Member> members(std::vector<ActionPtr> actions) {
    std::vector<Member> list;
    for (auto& action : actions) {
        // Null entries are dropped here, so the containers can use their members without checking.
        if (!action) continue;
        Timed* timed = dynamic_cast<Timed*>(action.get());
        list.push_back(Member{std::move(action), timed});
    }
    return list;
}

// Runs one member at a time. The next is started only once the current one is done, so a move or
// fade begins from the state its predecessor left. An index equal to the member count means
// finished, which makes an empty sequence done at once.
class SequenceAction : public Timed {
public:
    explicit SequenceAction(std::vector<Member> list) : members_(std::move(list)) {}
    void startWithTarget(Node* target) override {
        Action::startWithTarget(target);
        index_ = 0;
        stopped_ = false;
        if (!members_.empty()) members_[0].action->startWithTarget(target);
    }
    double advance(double dt) override {
        while (index_ < members_.size()) {
            Member& current = members_[index_];
            // What a member leaves over becomes the next one's step. For a 0.5 delay, a call and a
            // 1.0 delay, a step of 0.7 leaves 0.2, the call uses none of it, and the second delay
            // starts 0.2 in.
            dt = advanceMember(current.action.get(), current.timed, dt);
            // A member's call-back may have stopped this sequence.
            if (stopped_ || !current.action->isDone()) return 0.0;
            if (++index_ < members_.size()) members_[index_].action->startWithTarget(target_);
        }
        return dt;
    }
    bool isDone() const override { return index_ >= members_.size(); }
    void stop() override {
        stopped_ = true;
        // Only the running member is told: earlier ones are done and later ones have not been
        // started for this run.
        if (index_ < members_.size() && !members_[index_].action->isDone()) members_[index_].action->stop();
    }
    float getDuration() const override {
        float total = 0.0f;
        for (const Member& m : members_) total += m.action->getDuration();
        return total;
    }

private:
    std::vector<Member> members_;
    std::size_t index_ = 0;
    bool stopped_ = false;
};

// Starts all members together and advances each by the same step. It is done when every member is,
// so an empty one is done at once.
class SpawnAction : public Timed {
public:
    explicit SpawnAction(std::vector<Member> list) : members_(std::move(list)) {}
    void startWithTarget(Node* target) override {
        Action::startWithTarget(target);
        stopped_ = false;
        for (Member& m : members_) m.action->startWithTarget(target);
    }
    double advance(double dt) override {
        double left = dt;
        bool allDone = true;
        for (Member& m : members_) {
            // A member that finished earlier counts the whole step as unused. The smallest
            // remainder wins: members with 0.2 and 0.4 to go in a step of 0.5 leave 0.3 and 0.1,
            // so 0.1 is passed on.
            const double rest = m.action->isDone() ? dt : advanceMember(m.action.get(), m.timed, dt);
            // Checked after each member, because a callback may stop this action and the members
            // after it must not advance any more.
            if (stopped_) return 0.0;
            if (!m.action->isDone()) allDone = false;
            left = std::min(left, rest);
        }
        return allDone ? left : 0.0;
    }
    bool isDone() const override {
        return std::all_of(members_.begin(), members_.end(), [](const Member& m) { return m.action->isDone(); });
    }
    void stop() override {
        stopped_ = true;
        for (Member& m : members_)
            if (!m.action->isDone()) m.action->stop();
    }
    float getDuration() const override {
        float longest = 0.0f;
        for (const Member& m : members_) longest = std::max(longest, m.action->getDuration());
        return longest;
    }

private:
    std::vector<Member> members_;
    bool stopped_ = false;
};

class RepeatAction : public Timed {
public:
    // `times` 0 repeats forever.
    RepeatAction(ActionPtr inner, unsigned times) : inner_(std::move(inner)), times_(times) {
        timed_ = dynamic_cast<Timed*>(inner_.get());
    }
    void startWithTarget(Node* target) override {
        Action::startWithTarget(target);
        round_ = 0;
        stopped_ = false;
        if (inner_) inner_->startWithTarget(target);
    }
    double advance(double dt) override {
        // Also covers a missing inner action, which counts as done, so the code below can use
        // inner_ freely.
        if (isDone()) return dt;
        // A round that takes no time would loop without end: such inner actions run one round a step.
        const bool instantRounds = !(inner_->getDuration() > kTimeTolerance);
        while (!isDone()) {
            // One step may span several rounds: with an inner action of 0.3 seconds and enough
            // rounds left, a step of 1.0 completes three and puts 0.1 into the fourth.
            dt = advanceMember(inner_.get(), timed_, dt);
            if (stopped_ || !inner_->isDone()) return 0.0;
            ++round_;
            // Leaves before restarting, so after the last round the inner action stays done and
            // its start code does not run again.
            if (isDone()) break;
            inner_->startWithTarget(target_);
            // The inner action is already restarted, so the next step runs the next round. A
            // counted repeat needs no such exit: its round limit ends the loop, and instant rounds
            // may all run in one step.
            if (instantRounds && times_ == 0) return 0.0;
        }
        return dt;
    }
    bool isDone() const override { return !inner_ || (times_ != 0 && round_ >= times_); }
    void stop() override {
        stopped_ = true;
        if (inner_ && !inner_->isDone()) inner_->stop();
    }
    float getDuration() const override {
        if (times_ == 0) return std::numeric_limits<float>::infinity();
        return inner_ ? inner_->getDuration() * float(times_) : 0.0f;
    }

private:
    ActionPtr inner_;
    Timed* timed_ = nullptr;
    unsigned times_;
    unsigned round_ = 0;
    bool stopped_ = false;
};

}  // namespace

ActionPtr MoveTo::create(float duration, const Vec2& position) {
    return std::make_unique<MoveToAction>(duration, position, false);
}
ActionPtr MoveBy::create(float duration, const Vec2& delta) {
    return std::make_unique<MoveToAction>(duration, delta, true);
}
ActionPtr ScaleTo::create(float duration, float scale) { return std::make_unique<ScaleToAction>(duration, scale, scale); }
ActionPtr ScaleTo::create(float duration, float scaleX, float scaleY) {
    return std::make_unique<ScaleToAction>(duration, scaleX, scaleY);
}
ActionPtr FadeTo::create(float duration, std::uint8_t opacity) { return std::make_unique<FadeToAction>(duration, opacity); }
ActionPtr FadeIn::create(float duration) { return std::make_unique<FadeToAction>(duration, 255); }
ActionPtr FadeOut::create(float duration) { return std::make_unique<FadeToAction>(duration, 0); }
ActionPtr DelayTime::create(float duration) { return std::make_unique<DelayAction>(duration); }
ActionPtr Show::create() { return std::make_unique<VisibilityAction>(true); }
ActionPtr Hide::create() { return std::make_unique<VisibilityAction>(false); }
ActionPtr CallFunc::create(std::function<void()> fn) { return std::make_unique<CallAction>(std::move(fn)); }
ActionPtr RemoveSelf::create() { return std::make_unique<RemoveSelfAction>(); }
ActionPtr Animate::create(Animation* animation) { return std::make_unique<AnimateAction>(animation); }
ActionPtr Sequence::create(std::vector<ActionPtr> actions) {
    return std::make_unique<SequenceAction>(members(std::move(actions)));
}
ActionPtr Spawn::create(std::vector<ActionPtr> actions) { return std::make_unique<SpawnAction>(members(std::move(actions))); }
ActionPtr Repeat::create(ActionPtr action, unsigned times) {
    // RepeatAction reads 0 as forever, so a request for zero rounds becomes an empty sequence that
    // is done at once.
    if (times == 0) return Sequence::create(std::vector<ActionPtr>{});
    return std::make_unique<RepeatAction>(std::move(action), times);
}
ActionPtr RepeatForever::create(ActionPtr action) { return std::make_unique<RepeatAction>(std::move(action), 0); }

}  // namespace eng
