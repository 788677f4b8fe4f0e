#pragma once
// The director: the one running scene, transitions, the frame clock, pause and the frame loop.
// Backends tick it with `mainLoop(dt)`; game and engine code never read a wall clock.

#include <memory>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/director/GLView.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Node.h"

namespace eng {

class EventDispatcher;
class FocusRing;
class TextureCache;
class TransitionScene;

/// One per process.
class Director {
public:
    static Director* getInstance();

    GLView* getOpenGLView() const { return view_.get(); }
    /// Hands the engine its view; the visible size becomes the view's frame size.
    void setOpenGLView(GLView* view);
    /// The visible area in points (0 x 0 before a view exists).
    Size getVisibleSize() const;
    /// The visible size the next screen is laid out for, once a window took another shape; the
    /// screen on show keeps its own (the backend letterboxes it) until adoptNextViewSize.
    void setNextViewSize(const Size& size);
    /// Makes the size from setNextViewSize the visible size; called as a screen starts to be
    /// built. False when there was none waiting (or no view).
    bool adoptNextViewSize();
    Vec2 getVisibleOrigin() const { return Vec2(); }

    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool show) { stats_ = show; }
    bool isDisplayStats() const { return stats_; }

    /// The scene on screen (a TransitionScene while one slides in), or null.
    Scene* getRunningScene() const { return running_.get(); }
    /// Starts the first scene at once (it is running on return). With a scene already running
    /// (or one on its way) it replaces it, as replaceScene does.
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the next frame's start (a TransitionScene slides in). The
    /// replaced screen's actions and timers stop at once. Replacing during a transition first
    /// finishes the one under way.
    void replaceScene(Scene* scene);

    /// Stops schedules and actions everywhere; input is still delivered. A pause belongs to the
    /// screen that asked for it: the next scene change lifts it, and a slide under way always
    /// runs to its end.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    /// Stops the frame loop: mainLoop does nothing until startAnimation.
    void stopAnimation();
    /// Restarts the frame loop; the next frame's dt is one frame interval, never the time away.
    void startAnimation();
    bool isAnimating() const { return animating_; }
    /// Ends the game: the running scene is exited and released; backends leave their loop.
    void end();
    bool hasEnded() const { return ended_; }
    /// Whether the host lets the game end itself (default true). A web page cannot close its own
    /// tab, so there the game offers no way to end; the browser's own controls close it. A
    /// property of the host, set once at start and kept by `reset`.
    void setCanEnd(bool canEnd) { canEnd_ = canEnd; }
    bool canEnd() const { return canEnd_; }

    /// The process' picture cache (the same one the scene graph loads into).
    TextureCache* getTextureCache();
    /// The process' event dispatcher (the same one widgets register with).
    EventDispatcher* getEventDispatcher();
    /// The gamepad's highlight over the running scene's widgets; it hears the pad presses no listener claims.
    FocusRing* getFocusRing() { return focus_.get(); }

    /// One frame: scene changes, transitions, schedules and actions (unless paused), drawing
    /// into the render queue, then the release pool. Negative or NaN dt counts as 0.
    void mainLoop(float dt);
    /// What the last frame drew.
    const RenderQueue& getRenderQueue() const { return queue_; }
    /// Whether frames draw the scene into the render queue (default true; `reset` restores it).
    /// Off for a game nobody sees: frames then leave the scene graph as drawing would, only
    /// the queue stays empty of the scene (the gamepad's highlight still draws).
    void setDrawing(bool on) { drawing_ = on; }
    bool isDrawing() const { return drawing_; }
    /// Time in seconds summed over the frames that ran (paused ones included, stopped ones not).
    double getTotalTime() const { return totalTime_; }
    unsigned getTotalFrames() const { return frames_; }
    bool isInTransition() const;
    /// True while a replacement waits for the next frame or slides in; input is ignored then.
    bool isChangingScene() const { return pending_ || isInTransition(); }

    /// Ends everything and returns to a fresh director (tests and the runner between games).
    void reset();

private:
    Director();
    void applyPendingScene();
    void startTransition(TransitionScene* transition);
    void advanceTransition(double dt);
    void finishTransition();
    /// Stops, exits and releases the running scene (and both scenes of a transition).
    void teardownRunning();
    TransitionScene* transition() const;
    RefPtr<GLView> view_;
    Size nextViewSize_;
    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    double interval_ = 1.0 / 60.0;
    bool stats_ = false;
    bool paused_ = false;
    bool animating_ = true;
    bool resumeFrame_ = false;
    bool ended_ = false;
    bool canEnd_ = true;
    bool drawing_ = true;
    double totalTime_ = 0.0;
    unsigned frames_ = 0;
    std::uint64_t screens_ = 0;  // scenes that came to be shown alone
    std::unique_ptr<FocusRing> focus_;
    RenderQueue queue_;
};

}  // namespace eng
