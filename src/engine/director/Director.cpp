/*
 * Runs the frame loop and the changes of screen. A replacement only parks its scene in pending_;
 * mainLoop swaps it in at the start of the next frame, then advances a slide, ticks the scheduler,
 * fills the render queue and drains the release pool last. A slide is itself the running scene and
 * holds the two real ones until finishTransition puts the incoming one in its place. Scenes that
 * leave go through releaseLater, so code still running inside them keeps a live object until the
 * drain.
 */
#include "engine/director/Director.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/RefInternal.h"
#include "engine/base/TimeTolerance.h"
#include "engine/input/Events.h"
#include "engine/media/TextureCache.h"
#include "engine/director/Transition.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Stage.h"
#include "engine/ui/FocusRing.h"

namespace eng {

namespace {
// Leaves the running state; a transition takes both of its scenes with it.
void exitScene(Scene* scene) {
    if (!scene) return;
    if (auto* t = dynamic_cast<TransitionScene*>(scene)) {
        if (Scene* in = t->getIncoming(); in && in->isRunning()) in->onExit();
    }
    // Checking isRunning keeps a scene that has already been exited from being exited a second
    // time.
    if (scene->isRunning()) scene->onExit();
}
}  // namespace

// Both hooks capture `this` and stay installed for good, which holds because getInstance never
// destroys the director.
Director::Director() : focus_(std::make_unique<FocusRing>()) {
    getEventDispatcher()->setPadFallback([this](PadButton button, bool pressed) { focus_->handle(button, pressed); });
    Stage::setHost({[this] { return getRunningScene(); }, [this] { return getVisibleSize(); },
                    [this] { return isChangingScene(); }, [this] { return isInTransition(); }});
}

Director* Director::getInstance() {
    // Never destroyed: scenes still alive at exit must not outlive the director they unregister from.
    static auto* director = new Director();
    return director;
}

TextureCache* Director::getTextureCache() { return TextureCache::getInstance(); }
EventDispatcher* Director::getEventDispatcher() { return EventDispatcher::getInstance(); }

void Director::setOpenGLView(GLView* view) { view_ = view; }

Size Director::getVisibleSize() const { return view_ ? view_->getFrameSize() : Size(); }

void Director::setNextViewSize(const Size& size) { nextViewSize_ = size; }

bool Director::adoptNextViewSize() {
    const Size next = nextViewSize_;
    // The waiting size is used up even when the next line refuses it, so a size offered before a
    // view exists is not kept for later.
    nextViewSize_ = Size();
    if (!view_ || next.width <= 0.0f || next.height <= 0.0f || next == view_->getFrameSize()) return false;
    view_->setFrameSize(next);
    return true;
}

void Director::setAnimationInterval(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        warn("engine", "setAnimationInterval: %f refused", seconds);
        return;
    }
    interval_ = seconds;
}

TransitionScene* Director::transition() const { return dynamic_cast<TransitionScene*>(running_.get()); }

bool Director::isInTransition() const { return transition() != nullptr; }

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        warn("engine", "runWithScene: null scene ignored");
        return;
    }
    if (running_ || pending_) {
        replaceScene(scene);
        return;
    }
    if (auto* t = dynamic_cast<TransitionScene*>(scene)) {
        // As the very first scene, a transition slides in with no outgoing scene, since running_
        // is still null here.
        startTransition(t);
        return;
    }
    running_ = scene;
    ++screens_;
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        warn("engine", "replaceScene: null scene ignored");
        return;
    }
    if (scene == running_.get() || scene == pending_.get()) {
        warn("engine", "replaceScene: the scene is already shown or on its way; ignored");
        return;
    }
    // The screen being replaced stops at once: none of its timers or actions fires any more.
    if (!pending_) {
        Scene* leaving = running_.get();
        // During a slide running_ is the transition, so the screen to stop is its incoming scene;
        // the outgoing one was stopped when the slide was requested. If a scene is already
        // pending, this cleanup has been done and is skipped.
        if (auto* t = transition()) leaving = t->getIncoming();
        if (leaving) leaving->cleanupRecursive();
    }
    // A scene still waiting is dropped without ever having entered, so the last request before the
    // frame wins.
    releaseLater(pending_);
    pending_ = scene;
}

void Director::applyPendingScene() {
    if (!pending_) return;
    // Taken out of pending_ before any onExit or onEnter runs, so a replaceScene called from one
    // of those queues its scene for the following frame.
    RefPtr<Scene> next = std::move(pending_);
    paused_ = false;
    // Finishing the slide makes its incoming scene the running one, which then serves as the old
    // scene for the change below.
    if (transition()) finishTransition();
    if (auto* t = dynamic_cast<TransitionScene*>(next.get())) {
        startTransition(t);
        return;
    }
    RefPtr<Scene> old = std::move(running_);
    exitScene(old.get());
    releaseLater(old);
    running_ = next;
    ++screens_;
    running_->onEnter();
}

void Director::startTransition(TransitionScene* t) {
    // The outgoing scene is not exited here: it keeps running beneath the slide until
    // finishTransition.
    t->outgoing_ = running_;
    running_ = t;
    t->elapsed_ = 0.0;
    Scene* in = t->getIncoming();
    in->setPosition(t->startOffset());
    t->onEnter();
    if (!in->isRunning()) in->onEnter();
}

void Director::advanceTransition(double dt) {
    TransitionScene* t = transition();
    if (!t) return;
    t->elapsed_ += dt;
    // Sums just short of the duration count: 0.4999995 s ends a 0.5 s slide. A duration of 0 ends
    // on the first call, so the division below never sees 0.
    if (t->elapsed_ + detail::kTimeTolerance >= t->duration_) {
        finishTransition();
        return;
    }
    // The share of the way still to go. After 0.25 s of a 0.5 s slide from the right on a
    // 1024-point screen it is 0.5, which puts the scene at x = 512.
    const float left = float(1.0 - t->elapsed_ / t->duration_);
    t->getIncoming()->setPosition(t->startOffset() * left);
}

void Director::finishTransition() {
    TransitionScene* t = transition();
    if (!t) return;
    // This reference keeps the incoming scene alive while the transition gives up its own.
    RefPtr<Scene> in = t->incoming_;
    RefPtr<Scene> out = std::move(t->outgoing_);
    in->setPosition(0.0f, 0.0f);
    exitScene(out.get());
    releaseLater(out);
    // The qualified call bypasses overrides and exits only the transition's own node; the incoming
    // scene stays running, as it is about to be shown alone.
    if (t->isRunning()) t->Node::onExit();
    RefPtr<Scene> done = std::move(running_);
    running_ = in;
    ++screens_;
    t->incoming_.reset();
    releaseLater(done);
}

void Director::pause() { paused_ = true; }
void Director::resume() { paused_ = false; }

void Director::stopAnimation() { animating_ = false; }

void Director::startAnimation() {
    if (animating_) return;
    animating_ = true;
    // Set only when the loop really was stopped, so a redundant call does not replace a normal
    // frame's dt.
    resumeFrame_ = true;
}

void Director::teardownRunning() {
    RefPtr<Scene> old = std::move(running_);
    if (!old) return;
    if (auto* t = dynamic_cast<TransitionScene*>(old.get())) {
        // Both parts are emptied before the transition itself is exited, so exitScene below finds
        // no incoming scene left to handle.
        for (RefPtr<Scene>* part : {&t->incoming_, &t->outgoing_}) {
            if (!*part) continue;
            (*part)->cleanupRecursive();
            exitScene(part->get());
            releaseLater(*part);
        }
    }
    old->cleanupRecursive();
    exitScene(old.get());
    releaseLater(old);
}

void Director::end() {
    ended_ = true;
    releaseLater(pending_);
    teardownRunning();
}

void Director::mainLoop(float dt) {
    if (ended_) {
        // Once ended, frames do nothing but let go of what end() put into the pool.
        ReleasePool::drain();
        return;
    }
    if (!animating_) return;
    double step = std::isfinite(dt) && dt > 0.0f ? double(dt) : 0.0;
    if (resumeFrame_) {
        step = interval_;
        resumeFrame_ = false;
    }
    // The scene change comes before the pause check because it lifts the pause, so a new screen
    // gets its timers in its very first frame. The same frame's step also counts towards a slide
    // that has just started.
    applyPendingScene();
    advanceTransition(step);
    if (!paused_) detail::Scheduler::instance().tick(float(step));
    queue_.clear();
    queue_.setScreen(screens_);
    const Size visible = getVisibleSize();
    if (visible.width > 0 && visible.height > 0) queue_.setVisibleArea(Rect(0, 0, visible.width, visible.height));
    if (running_ && drawing_) running_->visit(queue_, AffineTransform::IDENTITY, 255);
    else if (running_) running_->arrangeForVisit();
    // Drawn after the scene, and outside the drawing_ check, so the highlight is queued last.
    focus_->draw(queue_);
    totalTime_ += step;
    ++frames_;
    ReleasePool::drain();
}

void Director::reset() {
    releaseLater(pending_);
    teardownRunning();
    getEventDispatcher()->clear();
    focus_->reset();
    queue_.clear();
    // Lets go of the scenes torn down above before the texture cache is emptied; the drain at the
    // end takes whatever the later steps pooled. screens_ is not reset and goes on counting.
    ReleasePool::drain();
    getTextureCache()->removeAllTextures();
    view_.reset();
    nextViewSize_ = Size();
    interval_ = 1.0 / 60.0;
    stats_ = false;
    paused_ = false;
    animating_ = true;
    resumeFrame_ = false;
    ended_ = false;
    drawing_ = true;
    totalTime_ = 0.0;
    frames_ = 0;
    ReleasePool::drain();
}

}  // namespace eng
