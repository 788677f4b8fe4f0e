/*
 * Holds the per-frame updates, timers and actions of all nodes in three lists and runs them in
 * that order from tick. Cancelling only marks an entry dead and corrects the node's counter or
 * flag; sweep erases it later, at once when no tick is running and otherwise at the tick's end.
 * That keeps indexes and running call-backs valid while call-backs add or cancel entries. The
 * counters in the node also let most calls for idle nodes return without scanning a list.
 */
#include "engine/scene/Scheduler.h"

#include "engine/action/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng::detail {

namespace {
template <class Entries>
void eraseDead(Entries& entries) {
    std::erase_if(entries, [](const auto& entry) { return entry->dead; });
}

}  // namespace

Scheduler& Scheduler::instance() {
    // Never destroyed: nodes that outlive static destruction still unregister safely.
    static auto* scheduler = new Scheduler();
    return *scheduler;
}

void Scheduler::kill(UpdateEntry& entry) {
    if (entry.dead) return;
    entry.dead = true;
    if (entry.node) entry.node->updateScheduled_ = false;
    dirty_ = true;
}

void Scheduler::kill(TimerEntry& entry) {
    // A second kill must do nothing, or the node's counter would be lowered twice.
    if (entry.dead) return;
    entry.dead = true;
    if (entry.node) --entry.node->timerCount_;
    dirty_ = true;
}

void Scheduler::kill(ActionEntry& entry, bool stopAction) {
    if (entry.dead) return;
    entry.dead = true;
    if (entry.node) --entry.node->actionCount_;
    // The entry is already dead here, so a stop() that leads back to this entry ends at the first
    // check. Finished actions are not stopped.
    if (stopAction && !entry.action->isDone()) entry.action->stop();
    dirty_ = true;
}

void Scheduler::sweep() {
    if (!dirty_) return;
    // Cleared before the work, so that a cancellation caused by the destructors at the end of this
    // function marks the lists again.
    dirty_ = false;
    // Moved out first: destroying an action or a call-back may release objects that cancel more entries.
    std::vector<std::unique_ptr<ActionEntry>> deadActions;
    std::vector<std::unique_ptr<TimerEntry>> deadTimers;
    for (auto& entry : actions_)
        if (entry->dead) deadActions.push_back(std::move(entry));
    for (auto& entry : timers_)
        if (entry->dead) deadTimers.push_back(std::move(entry));
    // Moved-out slots are null and the other loops dereference each entry, so they must go before
    // the two local lists are destroyed and run foreign code.
    std::erase(actions_, nullptr);
    std::erase(timers_, nullptr);
    eraseDead(updates_);
}

void Scheduler::sweepIfIdle() {
    // Inside a tick, erasing would shift the indexes and could destroy the call-back that is being
    // executed.
    if (!ticking_) sweep();
}

void Scheduler::scheduleUpdate(Node* node) {
    if (node->updateScheduled_) return;
    node->updateScheduled_ = true;
    updates_.push_back(std::make_unique<UpdateEntry>(UpdateEntry{node}));
}

void Scheduler::unscheduleUpdate(Node* node) {
    if (!node->updateScheduled_) return;
    for (auto& entry : updates_)
        if (entry->node == node && !entry->dead) kill(*entry);
    sweepIfIdle();
}

void Scheduler::schedule(Node* node, std::function<void(float)> callback, double interval, bool once,
                         const std::string& key) {
    if (!callback) {
        warn("engine", "schedule '%s' without a call-back ignored", key.c_str());
        return;
    }
    // Written as a negated comparison so that NaN is caught along with negative values.
    if (!(interval >= 0.0) || !std::isfinite(interval)) {
        warn("engine", "schedule '%s': bad interval, using 0", key.c_str());
        interval = 0.0;
    }
    // Old entries are killed before the new one is added, otherwise it would match its own key.
    // The replacement goes to the end of the firing order.
    if (node->timerCount_ > 0)
        for (auto& entry : timers_)
            if (entry->node == node && !entry->dead && entry->key == key) kill(*entry);
    auto entry = std::make_unique<TimerEntry>();
    entry->node = node;
    entry->key = key;
    entry->callback = std::move(callback);
    entry->interval = interval;
    entry->once = once;
    timers_.push_back(std::move(entry));
    ++node->timerCount_;
    sweepIfIdle();
}

void Scheduler::unschedule(Node* node, const std::string& key) {
    if (node->timerCount_ == 0) return;
    for (auto& entry : timers_)
        if (entry->node == node && !entry->dead && entry->key == key) kill(*entry);
    sweepIfIdle();
}

void Scheduler::unscheduleAll(Node* node) {
    // Comes before the early return because timerCount_ does not include the per-frame update.
    unscheduleUpdate(node);
    if (node->timerCount_ == 0) return;
    for (auto& entry : timers_)
        if (entry->node == node) kill(*entry);
    sweepIfIdle();
}

bool Scheduler::isScheduled(const Node* node, const std::string& key) const {
    if (node->timerCount_ == 0) return false;
    for (const auto& entry : timers_)
        if (entry->node == node && !entry->dead && entry->key == key) return true;
    return false;
}

Action* Scheduler::addAction(Node* node, ActionPtr action) {
    Action* raw = action.get();
    // The action starts immediately, but its first step waits for an action phase: this frame's
    // when added from an update or timer, the next frame's when added from another action.
    raw->startWithTarget(node);
    actions_.push_back(std::make_unique<ActionEntry>(ActionEntry{node, std::move(action)}));
    ++node->actionCount_;
    return raw;
}

void Scheduler::removeAction(Node* node, Action* action) {
    if (node->actionCount_ == 0 || !action) return;
    for (auto& entry : actions_)
        if (entry->node == node && entry->action.get() == action) kill(*entry, true);
    sweepIfIdle();
}

void Scheduler::removeAllActions(Node* node) {
    if (node->actionCount_ == 0) return;
    for (auto& entry : actions_)
        if (entry->node == node) kill(*entry, true);
    sweepIfIdle();
}

// Called while the node is being destroyed. Each entry is killed first, since that needs the
// node's counters, and then loses its pointer. Actions are dropped without stop(), which could
// reach the dying node.
void Scheduler::forget(Node* node) {
    if (node->updateScheduled_)
        for (auto& entry : updates_)
            if (entry->node == node) {
                kill(*entry);
                entry->node = nullptr;
            }
    if (node->timerCount_ > 0)
        for (auto& entry : timers_)
            if (entry->node == node) {
                kill(*entry);
                entry->node = nullptr;
            }
    if (node->actionCount_ > 0)
        for (auto& entry : actions_)
            if (entry->node == node) {
                kill(*entry, false);
                entry->node = nullptr;
            }
    sweepIfIdle();
}

void Scheduler::tick(float dt) {
    if (ticking_) {
        warn("engine", "nested scheduler tick ignored");
        return;
    }
    ticking_ = true;
    // Entries added during a phase wait for the next frame: only the ones present at its start run.
    for (std::size_t i = 0, n = updates_.size(); i < n; ++i) {
        // Entries live on the heap, so this reference survives growth of the list during update().
        UpdateEntry& entry = *updates_[i];
        // The dead test must come first, because forget leaves dead entries with a null node.
        if (entry.dead || !entry.node->isRunning()) continue;
        // The call-back may drop the last other reference to its node; this one keeps it alive
        // until the call returns.
        RefPtr<Node> keep(entry.node);
        entry.node->update(dt);
    }
    for (std::size_t i = 0, n = timers_.size(); i < n; ++i) {
        TimerEntry& entry = *timers_[i];
        if (entry.dead || !entry.node->isRunning()) continue;
        entry.elapsed += dt;
        entry.sinceLast += dt;
        if (entry.elapsed + kTimeTolerance < entry.interval) continue;
        // The call-back receives the real time since its last call, which can be longer than the
        // interval. With interval 0.5 and 1.2 s elapsed it fires once with 1.2, keeps 0.2, and is
        // due again 0.3 s later.
        const float since = float(entry.sinceLast);
        entry.sinceLast = 0.0;
        if (entry.once) {
            // Killed before the call, so the call-back can schedule the same key again without its
            // new timer being cancelled.
            kill(entry);
        } else if (entry.interval > 0.0) {
            // At most one call a frame: beats missed in a long frame are dropped, the phase is kept.
            entry.elapsed -= entry.interval * std::floor((entry.elapsed + kTimeTolerance) / entry.interval);
        } else {
            entry.elapsed = 0.0;
        }
        RefPtr<Node> keep(entry.node);
        entry.callback(since);
    }
    for (std::size_t i = 0, n = actions_.size(); i < n; ++i) {
        ActionEntry* entry = actions_[i].get();
        if (entry->dead || !entry->node->isRunning()) continue;
        RefPtr<Node> keep(entry->node);
        entry->action->step(dt);
        // The step may already have removed its own action, hence the dead test.
        if (!entry->dead && entry->action->isDone()) kill(*entry, false);
    }
    // Reset before sweeping, so cancellations triggered by destroyed entries are swept at once
    // too.
    ticking_ = false;
    sweep();
}

}  // namespace eng::detail
