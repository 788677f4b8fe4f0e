#pragma once
// Engine-internal: the frame's per-frame updates, timers and actions of every node, kept in the
// order they were scheduled or started. Entries are only marked dead while a tick runs and are
// swept afterwards, so call-backs may add or cancel anything (their own entry included).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/TimeTolerance.h"
#include "engine/scene/Node.h"

namespace eng::detail {

class Scheduler {
public:
    /// The one scheduler of the process.
    static Scheduler& instance();

    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    /// A timer under `key` (an existing one of the node with the same key is cancelled).
    void schedule(Node* node, std::function<void(float)> callback, double interval, bool once,
                  const std::string& key);
    void unschedule(Node* node, const std::string& key);
    void unscheduleAll(Node* node);
    bool isScheduled(const Node* node, const std::string& key) const;

    Action* addAction(Node* node, ActionPtr action);
    void removeAction(Node* node, Action* action);
    void removeAllActions(Node* node);

    /// Drops every entry of a node that is being destroyed.
    void forget(Node* node);

    /// One frame: updates, then timers, then actions, each for running nodes only.
    void tick(float dt);
    bool isTicking() const { return ticking_; }

private:
    struct UpdateEntry {
        Node* node;
        bool dead = false;
    };
    struct TimerEntry {
        Node* node;
        std::string key;
        std::function<void(float)> callback;
        double interval = 0.0;
        bool once = false;
        double elapsed = 0.0;
        double sinceLast = 0.0;
        bool dead = false;
    };
    struct ActionEntry {
        Node* node;
        ActionPtr action;
        bool dead = false;
    };

    void kill(UpdateEntry& entry);
    void kill(TimerEntry& entry);
    void kill(ActionEntry& entry, bool stopAction);
    void sweepIfIdle();
    void sweep();

    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    std::vector<std::unique_ptr<TimerEntry>> timers_;
    std::vector<std::unique_ptr<ActionEntry>> actions_;
    bool ticking_ = false;
    bool dirty_ = false;
};

}  // namespace eng::detail
